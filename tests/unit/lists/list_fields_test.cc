/*
 * Tests the two list field checks, check_list_name and check_color, through shared TextCheckCase
 * rows. Each row gives an input, whether it passes, and either the cleaned value or the error
 * message, and expect_text_check compares it with the check's result.
 */
#include "lists/list_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "unit/text_check_case.h"

namespace tavrin {
namespace {

using Case = testing::TextCheckCase;

// The limit counts characters, not bytes, so sixty two-byte characters (120 bytes) pass. Unicode
// white space is trimmed as well as ASCII, the limit applies after trimming, and inner runs of
// blanks are kept.
TEST(CheckListName, TrimsAndAllowsOneToSixtyCharacters) {
  const std::string sixty(60, 'n');
  std::string sixty_accented;
  for (int i = 0; i < 60; ++i) sixty_accented += "\xC3\xA9";
  const Case cases[] = {
      {"sixty characters", sixty, true, sixty},
      {"sixty-one characters", sixty + "n", false, "--name can be at most 60 characters"},
      {"sixty with blanks around", "  " + sixty + "\t\n", true, sixty},
      {"sixty two-byte characters count once each", sixty_accented, true, sixty_accented},
      {"Unicode white space is trimmed", "\xE3\x80\x80Inbox\xC2\xA0", true, "Inbox"},
      {"inner blanks stay", " Home  work ", true, "Home  work"},
      {"blanks only", " \t ", false, "--name cannot be empty"},
      {"empty", "", false, "--name cannot be empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::expect_text_check(check_list_name(c.input), c);
  }
}

// No trimming here: a trailing blank fails, and the message quotes the input as given. That is why
// the empty input leaves two spaces after --color.
TEST(CheckColor, AcceptsHashAndSixHexDigitsInLowerCase) {
  const Case cases[] = {
      {"upper case turned lower", "#A1B2C3", true, "#a1b2c3"},
      {"lower case unchanged", "#00ff7f", true, "#00ff7f"},
      {"short form", "#abc", false, "--color #abc is not a colour of the form #RRGGBB"},
      {"no hash", "a1b2c3f", false, "--color a1b2c3f is not a colour of the form #RRGGBB"},
      {"trailing blank", "#a1b2c3 ", false, "--color #a1b2c3  is not a colour of the form #RRGGBB"},
      {"not hexadecimal", "#12345G", false, "--color #12345G is not a colour of the form #RRGGBB"},
      {"empty", "", false, "--color  is not a colour of the form #RRGGBB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::expect_text_check(check_color(c.input), c);
  }
}

}  // namespace
}  // namespace tavrin
