#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "cli/text_style.h"
#include "main/main_program.h"
#include "main/output.h"
#include "main/run.h"
#include "platform/platform.h"

namespace tavrin {
namespace {

int run_program(const std::vector<std::string>& arguments) {
  platform::ignore_broken_pipe_signal();
  // Help and usage errors carry emphasis on a terminal, unless NO_COLOR or TERM=dumb asks not to.
  const TerminalStreams terminals{emphasis_wanted(platform::standard_output_is_terminal()),
                                  emphasis_wanted(platform::standard_error_is_terminal())};
  auto parsed = parse_command_line(arguments, terminals);
  if (!parsed) {
    const CommandLineExit& exit = parsed.error();
    auto error = exit.to_standard_error ? platform::write_standard_error(exit.text)
                                        : platform::write_standard_output(exit.text);
    if (error) {
      (void)platform::write_standard_error(std::string("failed printing to ") +
                                           (exit.to_standard_error ? "stderr" : "stdout") + ": " +
                                           error->text + "\n");
      return kExitOutputFailed;
    }
    return exit.status;
  }
  Result<PrintableJson> outcome = run(std::move(parsed).value());
  if (!outcome) {
    const int status = print_error(outcome.error());
    // An interrupted run keeps its own status once its line is written.
    return status == kExitFailure ? outcome.error().exit_status : status;
  }
  return print_result(*outcome);
}

}  // namespace

int main_program(const std::vector<std::string>& arguments) {
  // Memory runs out only on an answer far beyond any real one, from a broken or
  // hostile server: the run still ends with its one line, not with an abort.
  try {
    return run_program(arguments);
  } catch (const std::bad_alloc&) {
    return print_error(CliError("out of memory"));
  }
}

}  // namespace tavrin
