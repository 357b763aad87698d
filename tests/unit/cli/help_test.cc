#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"

namespace tavrin {
namespace {

CommandLineExit exit_of(std::vector<std::string> words, TerminalStreams terminals = {}) {
  words.insert(words.begin(), "tavrin-cli");
  auto outcome = parse_command_line(words, terminals);
  EXPECT_TRUE(std::holds_alternative<CommandLineExit>(outcome));
  if (auto* exit = std::get_if<CommandLineExit>(&outcome)) return *exit;
  return {};
}

TEST(Help, VersionPrintsNameAndVersion) {
  for (const char* word : {"-V", "--version"}) {
    SCOPED_TRACE(word);
    const CommandLineExit exit = exit_of({word});
    EXPECT_EQ(exit.text, "tavrin-cli 0.8.0\n");
    EXPECT_FALSE(exit.to_standard_error);
    EXPECT_EQ(exit.status, 0);
  }
}

}  // namespace
}  // namespace tavrin
