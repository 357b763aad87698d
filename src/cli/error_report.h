#pragma once

#include <string>
#include <string_view>

#include "cli/argument_parser.h"
#include "cli/grammar.h"
#include "cli/text_style.h"

namespace tavrin {

// "error: {message}", any tips, the usage line of the scope at fault and the
// pointer to --help, each part separated by a blank line.
std::string render_usage_error(const ProgramDefinition& program, std::string_view program_name,
                               const UsageError& error, const TextStyle& style);

}  // namespace tavrin
