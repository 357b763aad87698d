/*
 * Tests how a list reference becomes a list id. find_list_id works on a directory answer already
 * read, and resolve_list reads categories/ through an ApiRequester on every call and resolves
 * against that answer. A reference of digits that fits in 64 bits is tried as an id first.
 * Otherwise, or when no list has that id, it is matched exactly against list names, and the
 * outcome is either the id or a message for the user.
 */
#include "lists/list_reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

#include "unit/lists/scripted_requester.h"

namespace tavrin {
namespace {

using testing::array_of;
using testing::list_object;
using testing::ScriptedRequester;

TEST(FindListId, FollowsTheIdFormThenTheNameForm) {
  struct Case {
    const char* name;
    JsonValue directory;
    std::string reference;
    std::variant<std::uint64_t, std::string> expected;  // the id, or the message
  };
  // Only object elements with a non-negative whole-number id take part in matching. String,
  // negative and fractional ids are dropped before names are counted, so extra Work entries with
  // such ids do not make the name ambiguous. A digit string above 2^64 - 1 is refused as an id
  // without trying the names, and names are matched with case and blanks exactly as given.
  const Case cases[] = {
      {"id form wins over a list named with the same digits",
       array_of({list_object(30, "12"), list_object(12, "Groceries")}), "12", 12u},
      {"a list named with digits is found by its own id",
       array_of({list_object(12, "Groceries"), list_object(30, "12")}), "30", 30u},
      {"digits that are no id fall back to the names", array_of({list_object(30, "12")}), "12",
       30u},
      {"leading zeros are allowed", array_of({list_object(12, "Groceries")}), "0012", 12u},
      {"above 64 bits is no list id, even when a list has that name",
       array_of({list_object(1, "99999999999999999999")}), "99999999999999999999",
       "99999999999999999999 is not a list id"},
      {"the largest 64-bit id", array_of({list_object(UINT64_MAX, "Big")}), "18446744073709551615",
       UINT64_MAX},
      {"exact name", array_of({list_object(4, "Work"), list_object(9, "Home")}), "Home", 9u},
      {"a sign makes it a name", array_of({list_object(5, "+5")}), "+5", 5u},
      {"a blank around digits makes it a name", array_of({list_object(5, "Five")}), " 5",
       "no list is called \" 5\" (run `tavrin-cli lists`)"},
      {"matching is case-sensitive", array_of({list_object(4, "Work")}), "work",
       "no list is called \"work\" (run `tavrin-cli lists`)"},
      {"no trimming of the reference", array_of({list_object(4, "Work")}), " Work",
       "no list is called \" Work\" (run `tavrin-cli lists`)"},
      {"two lists of one name", array_of({list_object(4, "Work"), list_object(9, "Work")}), "Work",
       "2 lists are called \"Work\" (ids 4, 9); give the id"},
      {"empty reference matches only an empty name",
       array_of({list_object(4, "Work"), list_object(6, "")}), "", 6u},
      {"empty reference without an empty name", array_of({list_object(4, "Work")}), "",
       "no list is called \"\" (run `tavrin-cli lists`)"},
      {"an id that is a string is never returned", array_of({list_object("4", "Work")}), "Work",
       "no list is called \"Work\" (run `tavrin-cli lists`)"},
      {"negative and fractional ids are skipped and not counted",
       array_of({list_object(-3, "Work"), list_object(2.5, "Work"), list_object(8, "Work")}),
       "Work", 8u},
      {"elements that are not objects are skipped",
       array_of({JsonValue("Work"), JsonValue(4), list_object(7, "Work")}), "4",
       "no list is called \"4\" (run `tavrin-cli lists`)"},
      {"an answer that is not an array", testing::object_of({{"results", array_of({})}}), "4",
       "the server's list of lists was not a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<std::uint64_t> id = find_list_id(c.directory, c.reference);
    // get_if chooses the branch: a stored id must come back ok, and a stored string must equal the
    // error message.
    if (const auto* expected_id = std::get_if<std::uint64_t>(&c.expected)) {
      ASSERT_TRUE(id.ok()) << id.error().message;
      EXPECT_EQ(*id, *expected_id);
    } else {
      ASSERT_FALSE(id.ok());
      EXPECT_EQ(id.error().message, std::get<std::string>(c.expected));
    }
  }
}

// Two calls send two directory GETs, so nothing is cached between calls, and the GET carries no
// body.
TEST(ResolveList, ReadsTheDirectoryAfreshOnEveryCall) {
  ScriptedRequester api;
  api.answer(HttpMethod::kGet, "categories/", array_of({list_object(12, "Groceries")}));
  ASSERT_TRUE(resolve_list(api, "Groceries").ok());
  ASSERT_TRUE(resolve_list(api, "12").ok());
  EXPECT_EQ(api.requests(), (std::vector<std::string>{"GET categories/", "GET categories/"}));
  EXPECT_FALSE(api.bodies()[0].has_value());
}

// The requester's error reaches the caller with its message untouched.
TEST(ResolveList, PassesTheRequestErrorOnUnchanged) {
  ScriptedRequester api;
  api.answer(HttpMethod::kGet, "categories/", CliError("Tavrin returned 401: Invalid token."));
  Result<std::uint64_t> id = resolve_list(api, "12");
  ASSERT_FALSE(id.ok());
  EXPECT_EQ(id.error().message, "Tavrin returned 401: Invalid token.");
}

}  // namespace
}  // namespace tavrin
