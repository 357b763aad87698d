#pragma once

#include <string>
#include <utility>

namespace tavrin {

// The exit status of a run stopped by the user (Ctrl-C), as shells report one.
inline constexpr int kExitInterrupted = 130;

// The complete message a user reads; every layer writes its own in full.
struct CliError {
  std::string message;
  // Every failed command ends with status 1, save one the user interrupted.
  int exit_status = 1;

  explicit CliError(std::string text) : message(std::move(text)) {}
  CliError(std::string text, int status) : message(std::move(text)), exit_status(status) {}
};

}  // namespace tavrin
