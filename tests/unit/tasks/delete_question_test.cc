/*
 * Tests how tasks are named in the delete prompt. task_label uses a string title from a successful
 * object lookup, even an empty one, and otherwise falls back to # and the id. delete_question
 * wraps each label in double quotes without escaping inner quotes and joins the labels with a
 * comma and space. It also swaps control characters, such as the escape and carriage return here,
 * for the Unicode replacement character, while keeping accented letters.
 */
#include "tasks/delete_question.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/lists/scripted_requester.h"

namespace tavrin {
namespace {

using testing::object_of;

TEST(TaskLabel, IsTheTitleWhenReadableElseTheId) {
  struct Case {
    const char* name;
    std::uint64_t id;
    Result<JsonValue> lookup;
    std::string expected;
  };
  const Case cases[] = {
      {"title", 4, object_of({{"id", 4}, {"title", "Milk"}}), "Milk"},
      {"empty title", 9, object_of({{"title", ""}}), ""},
      {"lookup failed", 9, CliError("Tavrin returned 404: Not found."), "#9"},
      {"no title", 9, object_of({{"id", 9}}), "#9"},
      {"title not a string", 9, object_of({{"title", 42}}), "#9"},
      {"answer not an object", 9, JsonValue("Milk"), "#9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(task_label(c.id, c.lookup), c.expected);
  }
}

TEST(DeleteQuestion, QuotesAndJoinsTheLabels) {
  EXPECT_EQ(delete_question({"Milk", "#9"}), "Delete \"Milk\", \"#9\"? This cannot be undone.");
  EXPECT_EQ(delete_question({"say \"hi\""}), "Delete \"say \"hi\"\"? This cannot be undone.");
}

TEST(DeleteQuestion, ShowsControlCharactersOfTitlesAsReplacementCharacters) {
  EXPECT_EQ(delete_question({"Milk\x1b[1A\x1b[2K\rDelete nothing", "caf\xC3\xA9\xC2\x9B"}),
            "Delete \"Milk\xEF\xBF\xBD[1A\xEF\xBF\xBD[2K\xEF\xBF\xBD"
            "Delete nothing\", \"caf\xC3\xA9\xEF\xBF\xBD\"? This cannot be undone.");
}

}  // namespace
}  // namespace tavrin
