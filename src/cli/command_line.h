#pragma once

#include <string>
#include <variant>
#include <vector>

#include "base/args.h"

namespace tavrin {

// Help, version or a usage error: what to write, where, and the exit status.
struct CommandLineExit {
  std::string text;
  bool to_standard_error = false;
  int status = 0;
};

struct TerminalStreams {
  bool standard_output = false;
  bool standard_error = false;
};

// Reads the program's arguments (the first is the program's own path).
std::variant<Args, CommandLineExit> parse_command_line(const std::vector<std::string>& arguments,
                                                       TerminalStreams terminals);

}  // namespace tavrin
