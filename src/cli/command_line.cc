/*
 * Reads the program's raw arguments: the first element, the program path, is dropped, and the rest
 * is run through the parse engine against the built-in grammar. A parse becomes the Args record,
 * while help, version and usage errors become a CommandLineExit carrying the rendered text, its
 * stream and the exit status. The terminal flags only set the styling of the stream the text goes
 * to.
 */
#include "cli/command_line.h"

#include <utility>

#include "base/exit_status.h"
#include "cli/argument_parser.h"
#include "cli/error_report.h"
#include "cli/grammar_table.h"
#include "cli/help_renderer.h"
#include "cli/text_style.h"
#include "platform/platform.h"

namespace tavrin {
namespace {

// Usage lines name the program as it was started (tavrin-cli.exe, a renamed copy, a link).
std::string program_file_name(const std::vector<std::string>& arguments,
                              std::string_view fallback) {
  // With no arguments, or a path with no file name, the grammar's own name is used.
  if (arguments.empty()) return std::string(fallback);
  const auto file = platform::path_from_system_string(arguments.front()).filename();
  std::string name = platform::path_to_display(file);
  return name.empty() ? std::string(fallback) : name;
}

}  // namespace

Result<Args, CommandLineExit> parse_command_line(const std::vector<std::string>& arguments,
                                                 TerminalStreams terminals) {
  const ProgramDefinition& grammar = tavrin_grammar();
  const std::string program_name = program_file_name(arguments, grammar.name);
  // Skips the program path when it exists, so an empty vector gives no words and leads to the
  // help-as-error outcome.
  const std::vector<std::string> words(arguments.begin() + (arguments.empty() ? 0 : 1),
                                       arguments.end());
  ParseOutcome outcome = parse_arguments(grammar, program_name, words);

  if (auto* parsed = std::get_if<ParsedCommandLine>(&outcome)) return build_args(*parsed);
  if (auto* help = std::get_if<HelpRequest>(&outcome)) {
    // With nothing given at all the help stands in for an error.
    const bool to_error = help->nothing_given;
    // Styling follows whichever stream will receive the help.
    const TextStyle style(to_error ? terminals.standard_error : terminals.standard_output);
    return CommandLineExit{render_help(grammar, program_name, help->command, style), to_error,
                           to_error ? kExitUsage : kExitSuccess};
  }
  if (std::holds_alternative<VersionRequest>(outcome)) {
    return CommandLineExit{render_version(grammar), false, kExitSuccess};
  }
  // Every other outcome has been returned, so what remains is the UsageError, which always goes to
  // standard error with the usage status.
  const TextStyle style(terminals.standard_error);
  return CommandLineExit{
      render_usage_error(grammar, program_name, std::get<UsageError>(outcome), style), true,
      kExitUsage};
}

}  // namespace tavrin
