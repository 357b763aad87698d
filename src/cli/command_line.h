#pragma once

#include <string>
#include <vector>

#include "base/args.h"
#include "base/result.h"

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

// Reads the program's arguments (the first is the program's own path): the
// parsed record, or the exit that help, the version or a usage error makes.
Result<Args, CommandLineExit> parse_command_line(const std::vector<std::string>& arguments,
                                                 TerminalStreams terminals);

}  // namespace tavrin
