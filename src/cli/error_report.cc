/*
 * Formats a usage error for the terminal: the message, any tips, the usage line of the command
 * concerned, and a pointer to --help, all styled through TextStyle.
 */
#include "cli/error_report.h"

#include "cli/help_renderer.h"

namespace tavrin {

std::string render_usage_error(const ProgramDefinition& program, std::string_view program_name,
                               const UsageError& error, const TextStyle& style) {
  std::string out = style.error("error:") + " " + error.message + "\n";
  // A blank line comes before each tip.
  for (const std::string& tip : error.tips) out += "\n  " + style.tip("tip:") + " " + tip + "\n";
  out += "\n" + style.heading("Usage:") + " " +
         render_usage_line(program, program_name, error.command, style) + "\n";
  out += "\nFor more information, try '" + style.literal("--help") + "'.\n";
  return out;
}

}  // namespace tavrin
