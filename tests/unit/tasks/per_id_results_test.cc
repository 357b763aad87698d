/*
 * Tests PerIdResults, which collects one JSON entry per id in call order and is then consumed by
 * finish or interrupted. finish yields the array when nothing failed. Any failure turns the result
 * into an error giving the failed count, the total and every entry as compact JSON with members in
 * name order.
 */
#include "tasks/per_id_results.h"

#include <gtest/gtest.h>

#include "unit/lists/scripted_requester.h"

namespace tavrin {
namespace {

using testing::array_of;
using testing::object_of;

TEST(PerIdResults, CompletedEntriesCopyTheAnswerOrFallBack) {
  struct Case {
    const char* name;
    JsonValue answer;
    bool sent;
    JsonValue expected;
  };
  // completed and title are copied from an object answer whatever their type, and other members
  // such as notes are dropped. A missing completed falls back to the sent value and a missing
  // title to null; id always comes from the argument.
  const Case cases[] = {
      {"answer with both", object_of({{"completed", true}, {"title", "Milk"}, {"notes", "x"}}),
       true, object_of({{"completed", true}, {"id", 3}, {"title", "Milk"}})},
      {"answer without completed or title", object_of({{"id", 3}}), false,
       object_of({{"completed", false}, {"id", 3}, {"title", nullptr}})},
      {"members of any type are copied", object_of({{"completed", "yes"}, {"title", 7}}), true,
       object_of({{"completed", "yes"}, {"id", 3}, {"title", 7}})},
      {"answer not an object", nullptr, true,
       object_of({{"completed", true}, {"id", 3}, {"title", nullptr}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PerIdResults results;
    results.add_completed(3, c.answer, c.sent);
    Result<JsonValue> finished = std::move(results).finish();
    ASSERT_TRUE(finished.ok()) << finished.error().message;
    EXPECT_EQ(*finished, array_of({c.expected}));
  }
}

TEST(PerIdResults, AnyFailureFailsWithEveryEntryAsCompactJson) {
  PerIdResults results;
  results.add_deleted(3);
  // Quotes inside the error text are escaped in the JSON shown in the message.
  results.add_failed(5, CliError("Tavrin returned 404: Not \"found\"."));
  results.add_deleted(3);
  Result<JsonValue> finished = std::move(results).finish();
  ASSERT_FALSE(finished.ok());
  EXPECT_EQ(finished.error().message,
            "1 of 3 refused: [{\"deleted\":true,\"id\":3},"
            "{\"error\":\"Tavrin returned 404: Not \\\"found\\\".\",\"id\":5},"
            "{\"deleted\":true,\"id\":3}]");
}

TEST(PerIdResults, AnInterruptionNamesTheEntriesSoFarAndEndsWith130) {
  PerIdResults results;
  results.add_completed(3, object_of({{"title", "Milk"}}), true);
  results.add_failed(5, CliError("Tavrin returned 404: Not found."));
  // The total passed is the planned count, 200 here, not the number of entries, which is 2.
  const CliError error = std::move(results).interrupted(200);
  EXPECT_EQ(error.message,
            "interrupted after 2 of 200: [{\"completed\":true,\"id\":3,\"title\":\"Milk\"},"
            "{\"error\":\"Tavrin returned 404: Not found.\",\"id\":5}]");
  EXPECT_EQ(error.exit_status, kExitInterrupted);
  // A plain CliError ends with status 1, unlike the interruption.
  EXPECT_EQ(CliError("1 of 3 refused: []").exit_status, 1);
}

}  // namespace
}  // namespace tavrin
