/*
 * Checks the streaming pretty printer, which writes straight from checked JSON text (JsonText)
 * without building a JsonValue. For every case the reference is parse_json followed by
 * write_pretty_json plus a newline, so the streamed output must match it byte for byte, including
 * key sorting, duplicate keys and number formatting. JsonText::check must refuse exactly the texts
 * parse_json refuses. The writer passes its output to a sink in pieces; a sink that returns false
 * makes it stop and return false.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_reader.h"
#include "json/json_text.h"
#include "json/json_writer.h"

namespace tavrin {
namespace {

struct Case {
  const char* name;
  std::string text;
};

// The pieces the streaming writer hands on, in order.
std::vector<std::string> streamed_pieces(const JsonText& text) {
  std::vector<std::string> pieces;
  // Each piece is copied into its own string so the tests can see where one piece ends and the
  // next begins; returning true asks for more.
  const bool written = write_pretty_json(text, "\n", [&pieces](std::string_view piece) {
    pieces.emplace_back(piece);
    return true;
  });
  EXPECT_TRUE(written);
  return pieces;
}

std::string streamed(const JsonText& text) {
  std::string whole;
  for (const std::string& piece : streamed_pieces(text)) whole += piece;
  return whole;
}

// What printing the parsed value gives.
std::string printed_value(std::string_view text) {
  std::optional<JsonValue> value = parse_json(text);
  // A refused text gives a marker that no streamed output can equal, so the comparison fails
  // instead of dereferencing an empty optional.
  if (!value) return "(refused)";
  // The streamed output is expected to end with the "\n" passed to the writer, so the reference
  // adds the same newline.
  return write_pretty_json(*value) + "\n";
}

TEST(WritePrettyJsonText, PrintsWhatParsingAndPrintingTheValueGives) {
  // The streamer must match the value writer in every case below. Integers past the integer kinds
  // print as floats, and values below the least subnormal print as zero. Escapes are printed the
  // way the value writer prints them. An escaped and a raw spelling of one key count as
  // duplicates, and the last duplicate wins even when it is a nested container.
  const Case cases[] = {
      {"null", "null"},
      {"true and false", "[true,false]"},
      {"white space around", " \t\r\n{\"a\" : [ 1 , 2 ] }\n "},
      {"empty array", "[]"},
      {"empty object", "{}"},
      {"empty containers nested", "[[],{},[[]],{\"a\":{}},{\"b\":[]}]"},
      {"zero and negative zero", "[0,-0,0.0,-0.0,0e0,-0e-5]"},
      {"largest unsigned", "18446744073709551615"},
      {"one past the largest unsigned", "18446744073709551616"},
      {"smallest signed", "-9223372036854775808"},
      {"one below the smallest signed", "-9223372036854775809"},
      {"integer of many digits", "123456789012345678901234567890"},
      {"floats",
       "[1.5,-2.5,0.1,1e-5,9.999999999999999e-6,1e16,1E+16,1.234e-7,1.5e300,1."
       "7976931348623157e308]"},
      {"whole floats", "[100.0,1e2,1.0e0,9999999999999998.0]"},
      {"below the least subnormal", "[1e-400,-1e-400,5e-324,4e-324,2e-324]"},
      {"float with a long mantissa", "0.30000000000000000000000000000000001"},
      {"escapes", R"(["\"\\\/\b\f\n\r\t","\u0000\u001f\u007f","\u00e9\u00E9","a\/b"])"},
      {"surrogate pair", R"(["\ud83d\ude00","\uD83D\uDE00x"])"},
      {"raw UTF-8", "[\"caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80\"]"},
      {"replacement character", "\"\xEF\xBF\xBD\""},
      {"noncharacter and last code point", "[\"\xEF\xBF\xBF\",\"\xF4\x8F\xBF\xBF\"]"},
      {"key with raw UTF-8 and escapes mixed", "{\"\xC3\xA9\\u00e9\":1,\"\xC3\xA9\":2}"},
      {"integers around the fast path",
       "[123456789012345678,-12345678901234567,1234567890123456789,-123456789012345678,-1,0]"},
      {"control character escaped as it came", R"("\u0001\u0008\u000c")"},
      {"keys sorted by bytes", R"({"b":1,"a":2,"B":3,"\u00e9":4,"e":5,"":6,"aa":7})"},
      {"duplicate key keeps the last", R"({"a":1,"b":2,"a":3,"a":{"x":[1]},"c":4})"},
      {"duplicate keys in nested objects",
       R"([{"k":1,"k":2},{"o":{"z":1,"z":[2,{"y":3,"y":4}]}}])"},
      {"escaped key equals raw key", R"({"\u0061":1,"a":2})"},
      {"key with escapes", "{\"tab\\tkey\":1,\"quote\\\"\":2,\"nul\\u0000\":3}"},
      {"deeply nested objects", R"({"a":{"b":{"c":{"d":{"e":[{"f":{}}]}}}}})"},
      {"arrays in objects in arrays", R"([[{"b":[[1],[{"d":2,"c":3}]],"a":[]}],[]])"},
      {"many members sorted stably",
       R"({"y":1,"x":2,"w":3,"v":4,"u":5,"t":6,"s":7,"r":8,"q":9,"p":10,"o":11,"n":12,"m":13,"l":14,"k":15,"j":16,"i":17,"h":18,"g":19,"f":20,"e":21,"d":22,"c":23,"b":24,"a":25,"b":26,"z":27})"},
      {"a task",
       R"({"id":1000001,"title":"Buy \"milk\" \\ path/with/slashes\ttab","notes":"","category":null,"priority":1,"due_date":"2027-01-02","completed":false,"progress":0.25,"reminders":[],"attachments":[{"id":3,"name":"scan-0.pdf"}],"shared_with":[4,7],"owner":1})"},
      {"string scalar", "\"just text\""},
      {"number scalar", "-12.5e3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<JsonText> text = JsonText::check(std::string(c.text));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(streamed(*text), printed_value(c.text));
  }
}

TEST(WritePrettyJsonText, AcceptsNoTextThatParsingRefuses) {
  const Case cases[] = {
      {"empty", ""},
      {"white space only", " \n"},
      {"trailing text", "[1] x"},
      {"two values", "1 2"},
      {"NUL after the value", std::string("[1]\0", 4)},
      {"trailing comma", "[1,]"},
      {"single quotes", "['a']"},
      {"unquoted key", "{a:1}"},
      {"leading zero", "01"},
      {"bare minus", "-"},
      {"beyond the float range", "1e400"},
      {"negative beyond the float range", "[-1e400]"},
      {"integer beyond the float range", std::string(400, '9')},
      {"not a number", "NaN"},
      {"invalid UTF-8 in a string", "\"\xC3\x28\""},
      {"overlong encoding", "\"\xC0\xAF\""},
      {"encoded surrogate", "\"\xED\xA0\x80\""},
      {"beyond U+10FFFF", "\"\xF4\x90\x80\x80\""},
      {"sequence cut short", "\"\xE6\x9D\""},
      {"continuation byte alone", "\"\x80\""},
      {"invalid UTF-8 after the value", "[1] \xFF"},
      {"invalid UTF-8 outside strings", "[\xC3\xA9]"},
      {"lone low surrogate escape", R"("\udc00")"},
      {"lone high surrogate escape", R"("\ud800")"},
      {"lone surrogate in a key", R"({"\udc00":1})"},
      {"bad escape", R"("\x")"},
      {"raw control character", "\"a\nb\""},
      {"unclosed array", "[1"},
      {"unclosed object", "{\"a\":1"},
      {"nested too deep",
       std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parse_json(c.text).has_value());
    // Both checks run on each text, so the two readers must agree on every refusal.
    EXPECT_FALSE(JsonText::check(std::string(c.text)).has_value());
  }
}

TEST(WritePrettyJsonText, TakesTheDeepestNestingParsingTakes) {
  // Exactly kMaxJsonDepth levels, of arrays and of objects, must be accepted and printed the same
  // as the parsed value, so both readers draw the depth limit at the same place.
  const std::string arrays = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  std::string objects;
  for (std::size_t i = 0; i < kMaxJsonDepth; ++i) objects += "{\"k\":";
  objects += "1" + std::string(kMaxJsonDepth, '}');
  for (const std::string& text : {arrays, objects}) {
    std::optional<JsonText> checked = JsonText::check(std::string(text));
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(streamed(*checked), printed_value(text));
  }
}

// Many tasks in an array, as a listing answer: long enough for several pieces.
std::string many_tasks(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ",";
    // Each owner object repeats "name", so the streamer must keep the last value and sort the
    // keys, and the title escape must print as the value writer prints it.
    text += R"({"title":"Task \u00e9 )" + std::to_string(i) + R"(","id":)" + std::to_string(i) +
            R"(,"done":false,"tags":["a","b"],"owner":{"name":"n","id":1,"name":"last"}})";
  }
  return text + "]";
}

TEST(WritePrettyJsonText, HandsOnPiecesThatEndBetweenValues) {
  const std::string text = many_tasks(5000);
  std::optional<JsonText> checked = JsonText::check(std::string(text));
  ASSERT_TRUE(checked.has_value());
  const std::vector<std::string> pieces = streamed_pieces(*checked);
  // 5000 tasks must produce at least three pieces, which shows the writer splits large output
  // rather than handing it on whole.
  EXPECT_GT(pieces.size(), 2U);
  std::string whole;
  for (const std::string& piece : pieces) {
    // Each piece but the last ends after a value, before the comma that follows it.
    if (&piece != &pieces.back()) {
      EXPECT_EQ(piece.back(), '}');
    }
    whole += piece;
  }
  // Joined in order, the pieces must still equal the reference exactly.
  EXPECT_EQ(whole, printed_value(text));
}

TEST(WritePrettyJsonText, StopsWhenTheSinkStops) {
  std::optional<JsonText> checked = JsonText::check(many_tasks(5000));
  ASSERT_TRUE(checked.has_value());
  int calls = 0;
  // The sink refuses the first piece it is given.
  const bool written = write_pretty_json(*checked, "\n", [&calls](std::string_view) {
    ++calls;
    return false;
  });
  EXPECT_FALSE(written);
  // After one refusal the writer makes no further calls.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tavrin
