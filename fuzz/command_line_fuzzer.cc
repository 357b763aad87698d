// Splits the input at NUL bytes into the words of a command line and reads
// them with the program's grammar; help and usage come back as text, so
// nothing reaches the terminal.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The first byte chooses which streams count as terminals (styled help).
  tavrin::TerminalStreams terminals;
  std::string_view words_text = text;
  if (!words_text.empty()) {
    terminals.standard_output = (words_text.front() & 1) != 0;
    terminals.standard_error = (words_text.front() & 2) != 0;
    words_text.remove_prefix(1);
  }
  std::vector<std::string> arguments{"tavrin-cli"};
  while (!words_text.empty()) {
    const std::size_t end = words_text.find('\0');
    arguments.emplace_back(words_text.substr(0, end));
    if (end == std::string_view::npos) break;
    words_text.remove_prefix(end + 1);
  }
  const auto outcome = tavrin::parse_command_line(arguments, terminals);
  if (!outcome) {
    const tavrin::CommandLineExit& exit = outcome.error();
    if (exit.text.empty()) std::abort();  // help, version and usage errors always say something
    if (exit.status != 0 && exit.status != 2) std::abort();
  }
  return 0;
}
