#pragma once

#include "base/cli_error.h"
#include "json/printable_json.h"

namespace tavrin {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitOutputFailed = 101;

// Writes the value as pretty JSON and a line feed on standard output; returns the exit status.
int print_result(const PrintableJson& value);

// Writes "tavrin-cli: {message}" and a line feed on standard error; returns the exit status.
int print_error(const CliError& error);

}  // namespace tavrin
