#pragma once

namespace tavrin {

// The exit statuses of the program, beside CliError's own (1, or 130 when interrupted).
inline constexpr int kExitSuccess = 0;  // also after help or the version
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;  // the command line was not understood
inline constexpr int kExitOutputFailed = 101;

}  // namespace tavrin
