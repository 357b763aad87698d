#pragma once

#include "base/cli_error.h"
#include "base/exit_status.h"
#include "json/printable_json.h"

namespace tavrin {

// Writes the value as pretty JSON and a line feed on standard output; returns the exit status.
int print_result(const PrintableJson& value);

// Writes "tavrin-cli: {message}" and a line feed on standard error; returns the exit status.
int print_error(const CliError& error);

}  // namespace tavrin
