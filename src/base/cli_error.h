#pragma once

#include <string>
#include <utility>

#include "base/exit_status.h"

namespace tavrin {

// The complete message a user reads; every layer writes its own in full.
struct CliError {
  std::string message;
  // Every failed command ends with status 1, save one the user interrupted.
  int exit_status = kExitFailure;

  explicit CliError(std::string text) : message(std::move(text)) {}
  CliError(std::string text, int status) : message(std::move(text)), exit_status(status) {}
};

}  // namespace tavrin
