#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/support/cli_result.h"

namespace tavrin::e2e {

// How a run's standard streams are set up. Standard error is always a pipe
// that is read to its end.
struct RunOptions {
  // Piped in, then the pipe is closed. Without it, standard input is /dev/null.
  std::optional<std::string> stdin_text{};
  // Standard input read from this file instead of /dev/null (/dev/zero for one
  // that never ends); stdin_text takes precedence.
  std::optional<std::string> stdin_file{};
  // Standard input not open at all (takes precedence over stdin_text).
  bool stdin_closed = false;
  // Standard output is a pipe whose reader has already gone, so writing to it
  // fails (a closed pipe, as in `tavrin-cli lists | head -c0`).
  bool stdout_closed = false;
  // Safety net only: a run still going after this is killed and the test fails.
  std::chrono::milliseconds limit = std::chrono::seconds(60);
};

// Runs argv[0] (a path) with exactly `environment` ("NAME=value" entries) and
// collects standard output, standard error and the exit status.
CliResult run_process(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, const RunOptions& options = {});

}  // namespace tavrin::e2e
