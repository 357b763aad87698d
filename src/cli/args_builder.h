#pragma once

#include "base/args.h"
#include "cli/argument_parser.h"

namespace tavrin {

// Turns the parsed words of a command into the Args record the handlers read.
// The engine has already checked presence, types and ranges.
Args build_args(const ParsedCommandLine& parsed);

}  // namespace tavrin
