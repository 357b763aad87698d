#include "cli/similar_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace tavrin {
namespace {

TEST(SimilarNames, ProposesTheClosestNameOnlyWhenItIsClose) {
  const std::vector<std::string_view> commands = {
      "login", "logout", "whoami", "lists", "create-list", "rename-list", "delete-list", "items",
      "item",  "add",    "edit",   "check", "uncheck",     "delete",      "help"};
  struct Case {
    std::string_view word;
    std::optional<std::string_view> expected;
  };
  const Case cases[] = {
      {"itmes", "items"},
      {"chek", "check"},
      {"lsts", "lists"},
      {"delet", "delete"},
      {"LOGIN", "login"},
      {"whoam", "whoami"},
      {"renamelist", "rename-list"},
      {"xyz", std::nullopt},
      {"frobnicate", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(most_similar_name(c.word, commands), c.expected);
  }
}

TEST(SimilarNames, LetterCaseDoesNotCountAgainstAValue) {
  EXPECT_EQ(most_similar_name("High", {"low", "medium", "high"}),
            std::optional<std::string_view>("high"));
  EXPECT_EQ(most_similar_name("Bearer", {"bearer", "token"}),
            std::optional<std::string_view>("bearer"));
  EXPECT_DOUBLE_EQ(name_similarity("TOKEN", "token"), 1.0);
}

}  // namespace
}  // namespace tavrin
