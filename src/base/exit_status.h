#pragma once

namespace tavrin {

// The exit statuses of the program.
inline constexpr int kExitSuccess = 0;  // also after help or the version
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;  // the command line was not understood
inline constexpr int kExitOutputFailed = 101;
// A run stopped by the user (Ctrl-C), as shells report one.
inline constexpr int kExitInterrupted = 130;

}  // namespace tavrin
