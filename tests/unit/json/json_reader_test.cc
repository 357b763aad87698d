/*
 * Checks parse_json on numbers, string escapes, white space, duplicate keys and nesting depth, and
 * checks that it reads back what the writers produce. Numbers land in one of three kinds:
 * kUnsigned for non-negative integers that fit 64 bits, kNegative for negative integers down to
 * the int64 minimum, and kDouble for anything with a point or exponent or outside those ranges.
 * Refused text gives an empty optional. Floats are compared by their bits so that signed zeros and
 * rounding are checked exactly.
 */
#include "json/json_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "json/json_writer.h"

namespace tavrin {
namespace {

TEST(ParseJson, ReadsNumbersIntoTheExactIntegerOrFloatKind) {
  struct Case {
    const char* name;
    std::string text;
    JsonValue expected;
    JsonValue::Kind kind;
  };
  // "-0" has no point, so it is the integer zero and kUnsigned, while "-0.0" is a float.
  // 9007199254740993 is 2^53 + 1, which no double holds, so it stays exact only because it is kept
  // as an unsigned integer.
  const Case cases[] = {
      {"zero", "0", 0, JsonValue::Kind::kUnsigned},
      {"minus zero is the integer zero", "-0", 0, JsonValue::Kind::kUnsigned},
      {"largest unsigned", "18446744073709551615", std::numeric_limits<std::uint64_t>::max(),
       JsonValue::Kind::kUnsigned},
      {"beyond 2^53 stays exact", "9007199254740993", std::uint64_t{9007199254740993},
       JsonValue::Kind::kUnsigned},
      {"beyond unsigned becomes a float", "18446744073709551616", 18446744073709551616.0,
       JsonValue::Kind::kDouble},
      {"minus one", "-1", -1, JsonValue::Kind::kNegative},
      {"smallest signed", "-9223372036854775808", std::numeric_limits<std::int64_t>::min(),
       JsonValue::Kind::kNegative},
      {"below signed becomes a float", "-9223372036854775809", -9223372036854775809.0,
       JsonValue::Kind::kDouble},
      {"point makes a float", "1.0", 1.0, JsonValue::Kind::kDouble},
      {"exponent makes a float", "1E2", 100.0, JsonValue::Kind::kDouble},
      {"negative zero float", "-0.0", -0.0, JsonValue::Kind::kDouble},
      {"correctly rounded", "0.1", 0.1, JsonValue::Kind::kDouble},
      {"underflow to zero", "1e-400", 0.0, JsonValue::Kind::kDouble},
      {"largest float", "1.7976931348623157e308", std::numeric_limits<double>::max(),
       JsonValue::Kind::kDouble},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<JsonValue> value = parse_json(c.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->kind(), c.kind);
    // JsonValue equality also tells kinds apart (1 and 1.0 compare unequal), so this checks the
    // number and the kind together.
    EXPECT_EQ(*value, c.expected);
  }
}

// The bits of a float, so that 0.0 and -0.0 differ and nothing is compared approximately.
std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value); }

// Each accepted case is checked three ways: its kind, its exact bits, and the text
// write_pretty_json prints. That text is the shortest form that reads back to the same value, and
// a whole float keeps its ".0".
TEST(ParseJson, ReadsNumberLiteralsExactlyOrRefusesThoseBeyondTheFloatRange) {
  struct Case {
    std::string text;
    std::optional<JsonValue> expected;  // none: the text is refused
    std::string printed;
  };
  const double largest = std::numeric_limits<double>::max();
  const double least = std::numeric_limits<double>::denorm_min();
  // Conversion rounds to nearest. 2.4703282292062327e-324 lies just below half the least subnormal
  // and becomes 0.0, while ...28e-324 lies just above and becomes the subnormal.
  // 9007199254740993.0 is halfway between 2^53 and 2^53 + 2 and goes to the even one, 2^53. Above
  // the largest double, text is refused only once it rounds past it: ...58e308 still gives the
  // largest double, but ...59e308 does not.
  const Case cases[] = {
      {"0e92", 0.0, "0.0"},
      {"0e-300", 0.0, "0.0"},
      {"-0e5", -0.0, "-0.0"},
      {"0.000e+308", 0.0, "0.0"},
      {"-0", 0, "0"},
      {"-0.0", -0.0, "-0.0"},
      {"1e-400", 0.0, "0.0"},
      {"-1e-400", -0.0, "-0.0"},
      {"1e-99999999999999999999", 0.0, "0.0"},
      {"3456789e-330", least, "5e-324"},
      {"2.4703282292062327e-324", 0.0, "0.0"},
      {"2.4703282292062328e-324", least, "5e-324"},
      {"4.9e-324", least, "5e-324"},
      {"0.1", 0.1, "0.1"},
      {"0.30000000000000004", 0.30000000000000004, "0.30000000000000004"},
      {"9007199254740993.0", 9007199254740992.0, "9007199254740992.0"},
      // Found by fuzzing: once a crash, and wrong values, in the old conversion.
      {"3.23404628385592645e-336", 0.0, "0.0"},
      {"0." + std::string(335, '0') + "323404628385592645", 0.0, "0.0"},
      {"18446744073709551615.5", 18446744073709551615.5, "1.8446744073709552e19"},
      {"1844674407370955161556e-7", 184467440737095.5161556, "184467440737095.53"},
      {"1000000000000000000000000000000e-30", 1.0, "1.0"},
      {"123456789012345678901234567890e270", 1.2345678901234568e299, "1.2345678901234568e299"},
      {"0.00000000000000000000000000000000000000001e308", 1e267, "1e267"},
      {"1.7976931348623157e308", largest, "1.7976931348623157e308"},
      {"1.7976931348623158e308", largest, "1.7976931348623157e308"},
      {"-1.7976931348623158e308", -largest, "-1.7976931348623157e308"},
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {"18446744073709551616", 18446744073709551616.0, "1.8446744073709552e19"},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {"-9223372036854775809", -9223372036854775809.0, "-9.223372036854776e18"},
      {"1.7976931348623159e308", std::nullopt, ""},
      {"10e308", std::nullopt, ""},
      {"-10e308", std::nullopt, ""},
      {"1e400", std::nullopt, ""},
      {std::string(300, '1') + "e308", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Only the first 60 characters name the case, because one text is over 300 characters long.
    SCOPED_TRACE(c.text.substr(0, 60));
    std::optional<JsonValue> value = parse_json(c.text);
    // An ASSERT here stops the test before c.expected is dereferenced for a text that was refused
    // when it should have been accepted.
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (!value) continue;
    ASSERT_EQ(value->kind(), c.expected->kind());
    // Floats compare by bits, so -0.0 and 0.0 count as different here even though == on doubles
    // would treat them as equal.
    if (value->is_double()) {
      EXPECT_EQ(bits_of(value->as_double()), bits_of(c.expected->as_double()))
          << value->as_double();
    } else {
      EXPECT_EQ(*value, *c.expected);
    }
    EXPECT_EQ(write_pretty_json(*value), c.printed);
  }
}

TEST(ParseJson, DecodesStringEscapes) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // Escapes decode to UTF-8 bytes: a high and low surrogate escape pair combines into one
  // four-byte sequence. The NUL case builds its expected string with an explicit length, because a
  // plain literal would end at the NUL.
  const Case cases[] = {
      {"short escapes", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {"two-byte character", R"("\u00e9")", "\xC3\xA9"},
      {"surrogate pair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {"escaped NUL is kept", R"("a\u0000b")", std::string("a\0b", 3)},
      {"raw UTF-8 as it is", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"character just below the surrogates", "\"\xED\x9F\xBF\"", "\xED\x9F\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<JsonValue> value = parse_json(c.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, JsonValue(c.expected));
  }
}

TEST(ParseJson, RefusesTextThatIsNotOneValidJsonValue) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Text must be exactly one value with only white space around it, and a NUL byte ends nothing,
  // so bytes after it count as trailing text. Floats must not round past the largest double.
  // Strings must be well-formed UTF-8 with no raw control characters, and surrogate escapes must
  // come as a high followed by a low.
  const Case cases[] = {
      {"empty", ""},
      {"only white space", " \n\t "},
      {"trailing text", "[1] x"},
      {"two values", "1 2"},
      {"NUL after the value", std::string("[1]\0", 4)},
      {"NUL after the value and more", std::string("{}\0{}", 5)},
      {"unclosed array", "[1,"},
      {"trailing comma", "[1,]"},
      {"comment", "[1] // note"},
      {"single quotes", "'a'"},
      {"leading zero", "01"},
      {"plus sign", "+1"},
      {"bare point", "1."},
      {"not a number", "NaN"},
      {"infinity", "Infinity"},
      {"too large a float", "1e400"},
      {"rounds to infinity", "1.8e308"},
      {"invalid byte", "\"\xFF\""},
      {"cut short sequence", "\"\xC3\""},
      {"cut short at the end of the text", "\"\xE2\x82"},
      {"overlong encoding", "\"\xC0\xAF\""},
      {"encoded surrogate", "\"\xED\xA0\x80\""},
      {"beyond U+10FFFF", "\"\xF4\x90\x80\x80\""},
      {"invalid UTF-8 in a key", "{\"\xFF\":1}"},
      {"lone high surrogate", R"("\ud800")"},
      {"lone low surrogate", R"("\udc00")"},
      {"lone low surrogate in a key", R"({"\udfff":1})"},
      {"high surrogate before a plain escape", R"("\ud800\u0041")"},
      {"raw control character", "\"a\x01\""},
      {"raw line feed", "\"a\nb\""},
      {"raw NUL in a string", std::string("\"a\0b\"", 5)},
      {"unknown escape", R"("\x41")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parse_json(c.text).has_value());
  }
}

TEST(ParseJson, AllowsWhiteSpaceAroundTheValue) {
  std::optional<JsonValue> value = parse_json(" \t\r\n[ 1 , {\n\"a\" : true } ]\r\n ");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(write_compact_json(*value), R"([1,{"a":true}])");
}

TEST(ParseJson, KeepsTheLastOfDuplicateKeysAndSortsMembers) {
  // Each duplicate key keeps the value seen last, and members come out sorted by key whatever
  // order they were written in.
  std::optional<JsonValue> value =
      parse_json(R"({"title":"x","id":7,"a":1,"title":"y","id":8,"a":2,"title":"z"})");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(write_compact_json(*value), R"({"a":2,"id":8,"title":"z"})");
}

TEST(ParseJson, SortsLargeObjectsWithLastDuplicateWinning) {
  // More members than a small object, in falling order, each key twice.
  std::string text = "{";
  for (int round = 0; round < 2; ++round) {
    for (int i = 99; i >= 0; --i) {
      // Zero-padding to two digits makes byte order match numeric order, so after sorting,
      // members[i] must be the key for i.
      const std::string key = (i < 10 ? "k0" : "k") + std::to_string(i);
      // The values are round * 1000 + i, so round 0 gives i and round 1 gives 1000 + i; only the
      // second round should remain.
      text += "\"" + key + "\":" + std::to_string(round * 1000 + i) + ",";
    }
  }
  // This replaces the comma after the last member with the closing brace.
  text.back() = '}';
  std::optional<JsonValue> value = parse_json(text);
  ASSERT_TRUE(value.has_value());
  const JsonValue::Object& members = value->as_object();
  ASSERT_EQ(members.size(), 100u);
  for (std::size_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE(members[i].key);
    if (i > 0) {
      EXPECT_LT(members[i - 1].key, members[i].key);
    }
    EXPECT_EQ(members[i].value, JsonValue(1000 + i));
  }
}

TEST(ParseJson, AcceptsNestingUpToTheLimitAndRefusesDeeperWithoutCrashing) {
  struct Case {
    const char* name;
    std::string text;
    bool parses;
  };
  const std::size_t million = 1'000'000;
  std::string objects;
  // This builds kMaxJsonDepth + 1 nested objects, one level past the limit.
  for (std::size_t i = 0; i < kMaxJsonDepth + 1; ++i) objects += "{\"a\":";
  // The million-bracket texts go far past the limit; these rows pass only if parsing returns at
  // all, and it must return a refusal.
  const Case cases[] = {
      {"arrays at the limit", std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'),
       true},
      {"arrays one deeper",
       std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'), false},
      {"objects one deeper", objects + "1" + std::string(kMaxJsonDepth + 1, '}'), false},
      {"a million open brackets", std::string(million, '['), false},
      {"a million closed arrays", std::string(million, '[') + std::string(million, ']'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_json(c.text).has_value(), c.parses);
  }
}

TEST(ParseJson, ReadsBackWhatTheWritersWrite) {
  JsonValue tags = JsonValue::array();
  // This string holds quotes, a backslash, a raw control byte and non-ASCII bytes, so it exercises
  // the writers' escaping.
  tags.push_back("\t\"quoted\"\\ \x1B \xC3\xA9");
  tags.push_back(JsonValue::object());
  tags.push_back(JsonValue::array());
  JsonValue value = JsonValue::object();
  value.set("tags", tags);
  // Integer extremes and floats printed in different styles (small exponent, whole number, large)
  // must all read back with the same kinds.
  value.set("id", std::numeric_limits<std::uint64_t>::max());
  value.set("offset", std::numeric_limits<std::int64_t>::min());
  value.set("ratio", 1.234e-7);
  value.set("whole", 100.0);
  value.set("big", 1e16);
  value.set("done", false);
  value.set("note", nullptr);

  // Both writer styles must parse back to an equal value, kinds included.
  EXPECT_EQ(parse_json(write_compact_json(value)), value);
  EXPECT_EQ(parse_json(write_pretty_json(value)), value);

  const std::string compact =
      R"({"a":[1,-2,0.5,100.0,1e-7,"\u001f/",{"":null}],"b":{"c":true},"d":18446744073709551615})";
  std::optional<JsonValue> parsed = parse_json(compact);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(write_compact_json(*parsed), compact);
}

}  // namespace
}  // namespace tavrin
