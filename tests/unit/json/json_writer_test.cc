/*
 * Checks the JSON writer's compact and pretty forms against exact expected text. It covers how
 * floats, 64-bit integers, strings and keys are written, how object members are ordered and how
 * nesting is indented. Most tests fill a table of Case rows, each a JsonValue and the text it must
 * produce, and loop over it under SCOPED_TRACE so that a failure names its row. One test writes
 * the deepest document the reader accepts. The last test drives the streaming overload of
 * write_pretty_json through a sink that may refuse a piece, and checks that the accepted pieces
 * join into the one-shot text.
 */
#include "json/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "json/json_reader.h"

namespace tavrin {
namespace {

// One table row: a label for SCOPED_TRACE, the value to write and the exact text expected. The
// JsonValue field is built implicitly from the doubles, integers, strings, nullptr and bools in
// the tables.
struct Case {
  const char* name;
  JsonValue value;
  std::string expected;
};

// Sets members in the order title, id, completed, while every expected text lists them as
// completed, id, title. The output order therefore comes from the keys, not from insertion.
JsonValue task(std::uint64_t id) {
  JsonValue value = JsonValue::object();
  value.set("title", nullptr);
  value.set("id", id);
  value.set("completed", true);
  return value;
}

TEST(WriteJson, WritesFloatsWithShortestDigitsInPlainOrExponentForm) {
  const double infinity = std::numeric_limits<double>::infinity();
  // The rows fix where plain form ends. 1e-5 is written as 0.00001, but the next double below it
  // switches to exponent form. 9999999999999998.0 stays plain, while 1e16 does not. Plain whole
  // values keep a trailing .0, and the exponent has no plus sign or leading zeros. NaN and both
  // infinities become null, since JSON has no token for them.
  const Case cases[] = {
      {"zero", 0.0, "0.0"},
      {"negative zero keeps its sign", -0.0, "-0.0"},
      {"whole value keeps a point", 100.0, "100.0"},
      {"fraction", 1.5, "1.5"},
      {"negative fraction", -2.5, "-2.5"},
      {"small fraction", 0.001234, "0.001234"},
      {"one tenth", 0.1, "0.1"},
      {"lowest plain value", 1e-5, "0.00001"},
      {"just below the plain range", 9.999999999999999e-6, "9.999999999999999e-6"},
      {"largest whole below 1e16", 9999999999999998.0, "9999999999999998.0"},
      {"1e16 in exponent form", 1e16, "1e16"},
      {"exponent with fraction digits", 1.234e-7, "1.234e-7"},
      {"large exponent", 1.5e300, "1.5e300"},
      {"negative in exponent form", -2e20, "-2e20"},
      {"largest float", std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "5e-324"},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), "null"},
      {"infinity", infinity, "null"},
      {"negative infinity", -infinity, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write_compact_json(c.value), c.expected);
    // Scalars have no nesting, so the pretty form must equal the compact one byte for byte.
    EXPECT_EQ(write_pretty_json(c.value), c.expected);
  }
}

// 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992. The exact output
// shows that integers never pass through a double.
TEST(WriteJson, WritesIntegersExactlyOverTheWhole64BitRanges) {
  const Case cases[] = {
      {"zero", 0, "0"},
      {"largest unsigned", std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {"beyond 2^53", std::uint64_t{9007199254740993}, "9007199254740993"},
      {"minus one", -1, "-1"},
      {"smallest signed", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {"null", nullptr, "null"},
      {"true", true, "true"},
      {"false", false, "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write_compact_json(c.value), c.expected);
  }
}

TEST(WriteJson, EscapesOnlyQuoteBackslashAndControlCharacters) {
  const Case cases[] = {
      {"tab, quote, backslash and e acute", "\t\"\\\xC3\xA9",
       R"("\t\"\\)"
       "\xC3\xA9\""},
      {"escape character in lower-case hex", "\x1B", R"("\u001b")"},
      {"short escapes", "\b\f\n\r", R"("\b\f\n\r")"},
      {"NUL and unit separator", std::string("\0\x1F", 2), R"("\u0000\u001f")"},
      {"slash unchanged", "a/b", R"("a/b")"},
      {"delete unchanged", "\x7F", "\"\x7F\""},
      {"non-ASCII unchanged", "\xE2\x82\xAC \xF0\x9F\x98\x80", "\"\xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"empty", "", R"("")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write_compact_json(c.value), c.expected);
    EXPECT_EQ(write_pretty_json(c.value), c.expected);
  }
}

// Keys are compared as unsigned bytes. Z (0x5A) sorts before a (0x61), a key that is a prefix of
// another comes first, and a key starting with 0xC3 follows every ASCII key, which a signed
// comparison would put first.
TEST(WriteJson, WritesMembersInByteOrderOfTheirKeys) {
  JsonValue letters = JsonValue::object();
  letters.set("alpha", 1);
  letters.set("Zeta", 2);
  JsonValue bytes = JsonValue::object();
  bytes.set("\xC3\xA9", 1);  // é sorts after every ASCII letter
  bytes.set("ab", 2);
  bytes.set("z", 3);
  bytes.set("a", 4);  // a prefix comes first
  JsonValue escaped_key = JsonValue::object();
  escaped_key.set("a\"b", 1);

  const Case cases[] = {
      {"capital before lower case", letters, R"({"Zeta":2,"alpha":1})"},
      {"id before title", task(12), R"({"completed":true,"id":12,"title":null})"},
      {"bytes, not letters", bytes, "{\"a\":4,\"ab\":2,\"z\":3,\"\xC3\xA9\":1}"},
      {"key escaped like a string", escaped_key, R"({"a\"b":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write_compact_json(c.value), c.expected);
  }
}

// Each level adds two spaces, and members read key, colon, one space, value. Empty arrays and
// objects stay inline as [] and {} instead of opening a new level.
TEST(WriteJson, PrettyFormIndentsTwoSpacesPerLevel) {
  JsonValue tasks = JsonValue::array();
  tasks.push_back(task(12));
  tasks.push_back(task(13));

  JsonValue empties = JsonValue::object();
  empties.set("list", JsonValue::array());
  empties.set("map", JsonValue::object());
  JsonValue nested = JsonValue::array();
  // Builds [1, ["x"]] as the first element, which puts the string three levels deep.
  nested.push_back(JsonValue(JsonValue::Array{1, JsonValue(JsonValue::Array{"x"})}));
  nested.push_back(empties);

  const Case cases[] = {
      {"empty array", JsonValue::array(), "[]"},
      {"empty object", JsonValue::object(), "{}"},
      {"array of two tasks", tasks,
       "[\n"
       "  {\n"
       "    \"completed\": true,\n"
       "    \"id\": 12,\n"
       "    \"title\": null\n"
       "  },\n"
       "  {\n"
       "    \"completed\": true,\n"
       "    \"id\": 13,\n"
       "    \"title\": null\n"
       "  }\n"
       "]"},
      {"nested arrays and empty containers", nested,
       "[\n"
       "  [\n"
       "    1,\n"
       "    [\n"
       "      \"x\"\n"
       "    ]\n"
       "  ],\n"
       "  {\n"
       "    \"list\": [],\n"
       "    \"map\": {}\n"
       "  }\n"
       "]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write_pretty_json(c.value), c.expected);
  }
}

// Commas, colons and empty containers all appear with no space around them.
TEST(WriteJson, CompactFormHasNoWhiteSpaceBetweenTokens) {
  JsonValue tasks = JsonValue::array();
  tasks.push_back(task(12));
  tasks.push_back(JsonValue::array());
  tasks.push_back(JsonValue::object());
  EXPECT_EQ(write_compact_json(tasks), R"([{"completed":true,"id":12,"title":null},[],{}])");
}

TEST(WriteJson, WritesTheDeepestNestingTheReaderAccepts) {
  // kMaxJsonDepth - 1 arrays plus the object make exactly kMaxJsonDepth levels, so in pretty form
  // the member line is indented 2 * kMaxJsonDepth spaces. If the limit were 3, the text would be
  // [[{"a":"b"}]] and the member line would start with six spaces.
  const std::size_t arrays = kMaxJsonDepth - 1;  // and one object inside them
  const std::string text = std::string(arrays, '[') + "{\"a\":\"b\"}" + std::string(arrays, ']');
  std::optional<JsonValue> value = parse_json(text);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(write_compact_json(*value), text);

  const std::string pretty = write_pretty_json(*value);
  const std::string innermost_line = "\n" + std::string(2 * kMaxJsonDepth, ' ') + "\"a\": \"b\"\n";
  EXPECT_NE(pretty.find(innermost_line), std::string::npos);
  // Reading the pretty text back must give an equal value, so indentation adds nothing that the
  // reader keeps.
  EXPECT_EQ(parse_json(pretty), value);
}

// The streaming overload is passed "\n" as trailing text, which is why the whole text to compare
// against is the one-shot output plus "\n".
TEST(WriteJson, PiecesMakeUpThePrettyTextAndStopWhenTheSinkFails) {
  // Some megabytes of tasks, with non-ASCII titles that no piece may cut.
  JsonValue tasks = JsonValue::array();
  // 20000 tasks with multi-byte titles make a document over one megabyte, as checked at the end,
  // so the writer must split it into many pieces.
  for (std::uint64_t id = 0; id < 20000; ++id) {
    JsonValue value = task(id);
    value.set("title",
              "caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80 " + std::to_string(id));
    tasks.push_back(std::move(value));
  }
  struct Case {
    const char* name;
    JsonValue value;
    std::size_t accepted_pieces;  // the sink refuses the piece after these
  };
  // Using the largest size_t as the count means the sink never refuses.
  const std::size_t all = std::numeric_limits<std::size_t>::max();
  const Case cases[] = {
      {"null in one piece", nullptr, all},
      {"many tasks", tasks, all},
      {"sink fails at once", tasks, 0},
      {"sink fails on the third piece", tasks, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string whole = write_pretty_json(c.value) + "\n";
    std::vector<std::string> pieces;
    const bool written = write_pretty_json(c.value, "\n", [&](std::string_view piece) {
      // Refuses piece number accepted_pieces + 1: with 0 the first piece is refused, with 2 the
      // third.
      if (pieces.size() == c.accepted_pieces) return false;
      pieces.emplace_back(piece);
      return true;
    });
    // The call reports success only when the sink accepted every piece.
    EXPECT_EQ(written, c.accepted_pieces == all);
    std::string joined;
    for (const std::string& piece : pieces) {
      // Each piece is at most 80 KiB and must be valid UTF-8 on its own, so no boundary falls
      // inside a multi-byte character.
      EXPECT_LE(piece.size(), 80u * 1024);
      EXPECT_TRUE(is_valid_utf8(piece));
      joined += piece;
    }
    if (written) {
      EXPECT_EQ(joined, whole);
    } else {
      // After a refusal, exactly the accepted pieces are kept, and together they must be a prefix
      // of the full text.
      EXPECT_EQ(pieces.size(), c.accepted_pieces);
      EXPECT_TRUE(whole.starts_with(joined));
    }
  }
  EXPECT_GT(write_pretty_json(tasks).size(), 1'000'000u);
}

}  // namespace
}  // namespace tavrin
