#pragma once

// Help, version and usage lines: renderings of the grammar table.

#include <string>
#include <string_view>

#include "cli/grammar.h"
#include "cli/text_style.h"

namespace tavrin {

// Help and usage lines fit in this many columns.
inline constexpr std::size_t kHelpWidth = 100;

// "tavrin-cli [OPTIONS] <COMMAND>", or for a command "tavrin-cli add [OPTIONS] --title <TITLE>";
// `command` is nullptr for the program itself.
std::string render_usage_line(const ProgramDefinition& program, std::string_view program_name,
                              const CommandDefinition* command, const TextStyle& style);

// The full help of the program (`command` nullptr) or of one command.
std::string render_help(const ProgramDefinition& program, std::string_view program_name,
                        const CommandDefinition* command, const TextStyle& style);

// "tavrin-cli {version}" and a line feed.
std::string render_version(const ProgramDefinition& program);

}  // namespace tavrin
