#pragma once

#include <string>
#include <utility>

namespace tavrin {

// The complete message a user reads; every layer writes its own in full.
struct CliError {
  std::string message;

  explicit CliError(std::string text) : message(std::move(text)) {}
};

}  // namespace tavrin
