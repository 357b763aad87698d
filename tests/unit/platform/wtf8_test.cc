/*
 * Checks the WTF-8 conversions. wtf8_from_utf16 writes a lone surrogate as its own three-byte
 * sequence, which is_valid_utf8 rejects but utf16_from_wtf8 turns back into the same unit, so any
 * UTF-16 text survives the round trip. Proper pairs become ordinary four-byte UTF-8. Decoding
 * replaces invalid bytes with U+FFFD, and utf8_lossy_from_utf16 writes U+FFFD for a lone surrogate
 * instead.
 */
#include "platform/wtf8.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace tavrin::platform {
namespace {

TEST(Wtf8, Utf16ConvertsBothWaysAndLoneSurrogatesSurvive) {
  struct Case {
    const char* name;
    std::u16string units;
    std::string bytes;
    bool valid_utf8;
  };
  // In "high before high" only the first unit is lone: the next unit is also a high surrogate, and
  // that one pairs with the low surrogate after it, so the bytes hold one three-byte and one
  // four-byte sequence.
  const Case cases[] = {
      {"empty", u"", "", true},
      {"ascii", u"token-file", "token-file", true},
      {"two-byte", u"\u00e9t\u00e9", "\xC3\xA9t\xC3\xA9", true},
      {"three-byte", u"\u20ac", "\xE2\x82\xAC", true},
      {"pair", u"\U0001F600", "\xF0\x9F\x98\x80", true},
      {"lone high", std::u16string{u'a', char16_t(0xD800), u'b'},
       "a\xED\xA0\x80"
       "b",
       false},
      {"lone low at end", std::u16string{u'a', char16_t(0xDFFF)}, "a\xED\xBF\xBF", false},
      {"high before high", std::u16string{char16_t(0xDBFF), char16_t(0xD83D), char16_t(0xDE00)},
       "\xED\xAF\xBF\xF0\x9F\x98\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = wtf8_from_utf16(c.units);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(is_valid_utf8(bytes), c.valid_utf8);
    EXPECT_EQ(utf16_from_wtf8(bytes), c.units);
  }
}

TEST(Wtf8, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string units;
  };
  const Case cases[] = {
      {"stray byte",
       "a\xFF"
       "b",
       u"a\uFFFDb"},
      {"cut sequence", "\xE2\x82", u"\uFFFD"},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  // The cases fix how many replacements a bad run yields. An overlong two-byte form and a
  // four-byte form above U+10FFFF give one U+FFFD per byte, while a sequence cut off at the end
  // gives a single one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf16_from_wtf8(c.bytes), c.units);
  }
}

TEST(Wtf8, LossyTextShowsLoneSurrogatesAsReplacementCharacters) {
  const std::u16string units{u'C', u':', char16_t(0xD800), u'\\', u'\u00e9'};
  EXPECT_EQ(utf8_lossy_from_utf16(units), "C:\xEF\xBF\xBD\\\xC3\xA9");
  EXPECT_EQ(utf8_lossy_from_utf16(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace tavrin::platform
