/*
 * Tests the UTF-8 helpers: trimming Unicode white space, validation, replacing bad sequences in
 * both copying and in-place forms, counting scalars, and replacing control characters.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  // Trimming from either end stops at the first byte that is not valid UTF-8. In the last case the
  // leading space goes, but the cut-short sequence at the end shields the space before it. A
  // byte-order mark is not white space.
  const Case cases[] = {
      {"ascii blanks", "  a b \t\r\n", "a b"},
      {"no-break space and ideographic space", "\xC2\xA0x\xE3\x80\x80", "x"},
      {"next line and line separator", "\xC2\x85y\xE2\x80\xA8", "y"},
      {"only white space", " \n\xE2\x80\x83", ""},
      {"byte-order mark is not white space", "\xEF\xBB\xBFz ", "\xEF\xBB\xBFz"},
      {"empty", "", ""},
      {"a byte that is not UTF-8 ends the trimming", " \x80 x \xE2\x80", "\x80 x \xE2\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trim_white_space(c.input), c.expected);
  }
}

TEST(Utf8, ValidatesAndReplacesInvalidSequences) {
  EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9 \xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("\xFF"));
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(is_valid_utf8("\xC3"));          // cut short
  EXPECT_EQ(utf8_lossy("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  // A sequence cut short becomes a single replacement character.
  EXPECT_EQ(utf8_lossy("\xE2\x82"), "\xEF\xBF\xBD");
}

TEST(Utf8, MakesTextValidInPlaceLikeTheCopyingForm) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const std::string r = "\xEF\xBF\xBD";
  // A surrogate's three bytes become three replacements, while a sequence cut short at the end
  // becomes one. The cases place bad bytes after eight and after sixteen ASCII bytes, and at the
  // very end.
  const Case cases[] = {
      {"empty", "", ""},
      {"long ASCII", std::string(1000, 'a'), std::string(1000, 'a')},
      {"valid after ASCII words", "0123456789abcdef\xC3\xA9\xF0\x9F\x98\x80",
       "0123456789abcdef\xC3\xA9\xF0\x9F\x98\x80"},
      {"invalid byte after eight ASCII bytes",
       "01234567\xFF"
       "89",
       "01234567" + r + "89"},
      {"cut short at the very end", "0123456789abcdef\xE2\x82", "0123456789abcdef" + r},
      {"surrogate, three parts", "\xED\xA0\x80x", r + r + r + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8_lossy(c.input), c.expected);
    std::string in_place = c.input;
    make_utf8_lossy(in_place);
    EXPECT_EQ(in_place, c.expected);
    // Text is valid exactly when the lossy form leaves it unchanged.
    EXPECT_EQ(is_valid_utf8(c.input), c.input == c.expected);
  }
}

TEST(CountScalars, CountsCharactersNotBytes) {
  EXPECT_EQ(count_scalars("abc"), 3u);
  // A 2-byte and a 4-byte character count as two.
  EXPECT_EQ(count_scalars("\xC3\xA9\xF0\x9F\x98\x80"), 2u);
}

TEST(ReplaceControlCharacters, ReplacesC0AndC1ControlsOnly) {
  // Escape, carriage return, delete and the two-byte C1 control each become U+FFFD, while the
  // "[2J" after the escape and é stay as they are.
  EXPECT_EQ(replace_control_characters("a\x1b[2Jb\rc\x7f\xC2\x9B"
                                       "d\xC3\xA9"),
            "a\xEF\xBF\xBD[2Jb\xEF\xBF\xBD"
            "c\xEF\xBF\xBD\xEF\xBF\xBD"
            "d\xC3\xA9");
}

TEST(ReplaceControlCharacters, KeepsLineFeedAndTabOnlyWhenAsked) {
  struct Case {
    const char* name;
    LineFeedAndTab line_feed_and_tab;
    std::string input;
    std::string expected;
  };
  const std::string r = "\xEF\xBF\xBD";
  // The 13-byte input is built with an explicit length because it starts with a NUL byte. It holds
  // 11 controls, 9 single bytes and two 2-byte C1 ones, so it yields 11 replacements.
  const Case cases[] = {
      {"one line: replaced", LineFeedAndTab::kReplace, "a\nb\tc", "a" + r + "b" + r + "c"},
      {"several lines: kept", LineFeedAndTab::kKeep, "a\nb\tc", "a\nb\tc"},
      {"other controls replaced all the same", LineFeedAndTab::kKeep,
       std::string("\0\a\b\v\f\r\x1b\x1f\x7f\xC2\x80\xC2\x9F", 13),
       r + r + r + r + r + r + r + r + r + r + r},
      {"next to them kept as it is", LineFeedAndTab::kKeep, " ~\xC2\xA0\xC3\xA9",
       " ~\xC2\xA0\xC3\xA9"},
      {"invalid UTF-8 replaced", LineFeedAndTab::kKeep, "\xFF\n", r + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(replace_control_characters(c.input, c.line_feed_and_tab), c.expected);
  }
}

}  // namespace
}  // namespace tavrin
