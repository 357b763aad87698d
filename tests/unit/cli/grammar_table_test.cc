/*
 * Checks the grammar table against the parser and against itself. Each command with a builder must
 * parse from its smallest valid command line into the Command alternative at its own index, and
 * help must come last with no builder. Each scope's rows must also agree on one-letter forms, on
 * exclusions, on multi-word positionals and on value-list defaults.
 */
#include "cli/grammar_table.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"

namespace tavrin {
namespace {

// The smallest command line each command accepts, in help order.
std::vector<std::string> minimal_words(const CommandDefinition& command) {
  // Each required argument gets the value "1", preceded by its --long_name unless it is
  // positional. An add command whose only required argument is --title thus becomes "tavrin-cli
  // add --title 1".
  std::vector<std::string> words = {"tavrin-cli", std::string(command.name)};
  for (const ArgumentDefinition* argument : command.usage_arguments()) {
    if (!argument->required) continue;
    if (!argument->positional) words.push_back("--" + std::string(argument->long_name));
    words.push_back("1");
  }
  return words;
}

TEST(GrammarTable, EveryCommandBuildsItsOwnVariantInHelpOrder) {
  const ProgramDefinition& grammar = tavrin_grammar();
  // There is one row per Command alternative plus help, which has no alternative of its own.
  ASSERT_EQ(grammar.commands.size(), std::variant_size_v<Command> + 1);
  EXPECT_EQ(grammar.commands.back().name, "help");
  EXPECT_EQ(grammar.commands.back().build, nullptr);
  for (std::size_t i = 0; i + 1 < grammar.commands.size(); ++i) {
    SCOPED_TRACE(grammar.commands[i].name);
    ASSERT_NE(grammar.commands[i].build, nullptr);
    auto outcome = parse_command_line(minimal_words(grammar.commands[i]), TerminalStreams{});
    ASSERT_TRUE(outcome.ok()) << outcome.error().text;
    // Ties the table's row order to the order of the variant's alternatives.
    EXPECT_EQ(outcome->command.index(), i);
  }
}

TEST(GrammarTable, RowsHoldTogether) {
  const ProgramDefinition& grammar = tavrin_grammar();
  std::vector<const CommandDefinition*> scopes = {&grammar.top_level};
  for (const CommandDefinition& command : grammar.commands) scopes.push_back(&command);
  for (const CommandDefinition* scope : scopes) {
    SCOPED_TRACE(std::string(scope->name));
    bool multiple_seen = false;
    for (const ArgumentDefinition& argument : scope->arguments) {
      SCOPED_TRACE(std::string(argument.id));
      // Only the generated flags have a one-letter form.
      EXPECT_EQ(argument.short_name != '\0', argument.is_generated());
      for (std::string_view other : argument.excludes) {
        const ArgumentDefinition* excluded = scope->find_id(other);
        ASSERT_NE(excluded, nullptr);
        // An exclusion must be listed on both rows, so the excluded argument must name this one
        // back.
        EXPECT_NE(std::find(excluded->excludes.begin(), excluded->excludes.end(), argument.id),
                  excluded->excludes.end());
      }
      if (argument.positional) {
        // Nothing can follow a positional that takes every further word.
        EXPECT_FALSE(multiple_seen);
        multiple_seen = argument.multiple;
      }
      // A value-list default must be one of its possible values. An empty default skips the check.
      if (argument.kind == ArgumentKind::kValueList && !argument.default_value.empty()) {
        EXPECT_NE(std::find(argument.possible_values.begin(), argument.possible_values.end(),
                            argument.default_value),
                  argument.possible_values.end());
      }
    }
  }
}

}  // namespace
}  // namespace tavrin
