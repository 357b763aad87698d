#include "cli/command_line.h"

namespace tavrin {

// Placeholder until the grammar lands.
std::variant<Args, CommandLineExit> parse_command_line(const std::vector<std::string>&,
                                                       TerminalStreams) {
  return CommandLineExit{"error: the command line is not read yet\n", true, 2};
}

}  // namespace tavrin
