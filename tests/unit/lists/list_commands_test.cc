/*
 * Tests the list commands (lists, create-list, rename-list and delete-list) against a
 * ScriptedRequester scripted in the fixture. Each test checks the result a command returns and the
 * exact order of requests and bodies it sends. Field checks fail before any request is sent. A
 * list given by name or id is resolved by first reading the categories/ directory. delete-list
 * then reads the list itself to phrase its question and its report, and ScriptedConsent records
 * the question asked.
 */
#include "lists/list_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lists/delete_list_question.h"
#include "unit/lists/scripted_requester.h"

namespace tavrin {
namespace {

using testing::array_of;
using testing::list_object;
using testing::object_of;
using testing::ScriptedConsent;
using testing::ScriptedRequester;
using Requests = std::vector<std::string>;

// Leaves colour and parent unset unless given, so each row sends only the fields it names.
CreateList create_list(std::string name, std::optional<std::string> color = std::nullopt,
                       std::optional<std::string> parent = std::nullopt) {
  CreateList command;
  command.name = std::move(name);
  command.color = std::move(color);
  command.parent = std::move(parent);
  return command;
}

class ListCommandsTest : public ::testing::Test {
 protected:
  // Default script: the directory holds lists 12 and 30, POST and PATCH each answer with a list
  // object, list 12 reads back with three tasks, and DELETE answers null. A test changes one
  // answer by calling answer again, which overwrites the entry for that method and path.
  ListCommandsTest() {
    api.answer(HttpMethod::kGet, "categories/",
               array_of({list_object(12, "Groceries"), list_object(30, "Work")}));
    api.answer(HttpMethod::kPost, "categories/", list_object(31, "New"));
    api.answer(HttpMethod::kPatch, "categories/12/", list_object(12, "Food"));
    api.answer(HttpMethod::kGet, "categories/12/",
               object_of({{"id", 12}, {"name", "Groceries"}, {"todo_count", 3}}));
    api.answer(HttpMethod::kDelete, "categories/12/", JsonValue(nullptr));
  }

  ScriptedRequester api;
};

TEST_F(ListCommandsTest, ListsPrintsTheDirectoryAsAnsweredWhateverItsShape) {
  // The directory answer here is an object, not an array, and run_lists must return it unchanged,
  // so lists does no shape check of its own.
  const JsonValue answer = object_of({{"detail", "paged"}});
  api.answer(HttpMethod::kGet, "categories/", answer);
  Result<JsonValue> result = run_lists(api);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(*result, answer);
  EXPECT_EQ(api.requests(), Requests{"GET categories/"});
}

TEST_F(ListCommandsTest, CreateListSendsOnlyTheGivenFieldsCheckedAndResolved) {
  struct Case {
    const char* name;
    CreateList command;
    Requests requests;
    JsonValue body;
  };
  // The name is trimmed and the colour lowered. The parent Work becomes id 30 through a GET of the
  // directory before the POST, and with no parent there is no GET at all. Unset fields are missing
  // from the body, not null.
  const Case cases[] = {
      {"name only", create_list("  New  "), {"POST categories/"}, object_of({{"name", "New"}})},
      {"colour in lower case and parent by name",
       create_list("New", "#A1B2C3", "Work"),
       {"GET categories/", "POST categories/"},
       object_of({{"color", "#a1b2c3"}, {"name", "New"}, {"parent", 30}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The requester keeps every request made in this fixture, so only those after this count
    // belong to the current row.
    const std::size_t before = api.requests().size();
    Result<JsonValue> result = run_create_list(api, c.command);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(*result, list_object(31, "New"));
    const Requests sent(api.requests().begin() + before, api.requests().end());
    EXPECT_EQ(sent, c.requests);
    EXPECT_EQ(api.bodies().back(), c.body);
  }
}

TEST_F(ListCommandsTest, FieldErrorsComeBeforeAnyRequest) {
  struct Case {
    const char* name;
    std::function<Result<JsonValue>()> run;
    std::string message;
  };
  // Every row holds more than one fault, yet each reports a single field error. The unknown parent
  // or list is never looked up, which the empty request log after the loop confirms.
  const Case cases[] = {
      {"create-list with a wrong colour and an unknown parent",
       [&] { return run_create_list(api, create_list("New", "#abc", "Nope")); },
       "--color #abc is not a colour of the form #RRGGBB"},
      {"create-list with an empty name",
       [&] { return run_create_list(api, create_list(" ", std::nullopt, "Work")); },
       "--name cannot be empty"},
      {"rename-list with an empty name and an unknown list",
       [&] { return run_rename_list(api, {.list = "Nope", .name = ""}); },
       "--name cannot be empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<JsonValue> result = c.run();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, c.message);
  }
  EXPECT_TRUE(api.requests().empty());
}

TEST_F(ListCommandsTest, RenameListResolvesThenPatchesTheNameOnly) {
  Result<JsonValue> result = run_rename_list(api, {.list = "Groceries", .name = " Food "});
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(*result, list_object(12, "Food"));
  EXPECT_EQ(api.requests(), (Requests{"GET categories/", "PATCH categories/12/"}));
  EXPECT_EQ(api.bodies().back(), object_of({{"name", "Food"}}));
}

// When it asks, and what it sends, is held for every deleting command in command_rules_test.
TEST_F(ListCommandsTest, DeleteListReportsTheListFromItsOwnAnswer) {
  // With yes set, the consent's refusing answer does not stop the deletion.
  ScriptedConsent consent(/*terminal=*/true, /*answer=*/false);
  Result<JsonValue> result = run_delete_list(api, {.list = "12", .yes = true}, consent.consent());
  ASSERT_TRUE(result.ok()) << result.error().message;
  // The name and task count come from the GET of categories/12/, not from the directory or from
  // the null answer to DELETE.
  EXPECT_EQ(*result,
            object_of({{"deleted", 12}, {"name", "Groceries"}, {"tasksKeptWithoutList", 3}}));
  // The last request, the DELETE, carries no body.
  EXPECT_FALSE(api.bodies().back().has_value());
}

TEST_F(ListCommandsTest, DeleteListCountsNoTasksWhenTheAnswerHasNoCount) {
  api.answer(HttpMethod::kGet, "categories/12/", object_of({{"todo_count", "many"}}));
  ScriptedConsent consent(/*terminal=*/true, /*answer=*/true);
  Result<JsonValue> result = run_delete_list(api, {.list = "12"}, consent.consent());
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(*result, object_of({{"deleted", 12}, {"name", ""}, {"tasksKeptWithoutList", 0}}));
  EXPECT_EQ(
      consent.questions(),
      std::vector<std::string>{"Delete the list \"\"? Its 0 task(s) are kept without a list."});
}

TEST_F(ListCommandsTest, DeleteListQuestionDefusesControlCharactersButTheResultKeepsTheName) {
  // The name holds an escape byte and a carriage return. In the question each becomes the same
  // three-byte replacement sequence, so the terminal cannot act on it, while the returned result
  // keeps the raw bytes.
  const std::string name = "Shared\x1b[2K\rDelete nothing";
  api.answer(HttpMethod::kGet, "categories/12/", object_of({{"name", name}, {"todo_count", 1}}));
  ScriptedConsent consent(/*terminal=*/true, /*answer=*/true);
  Result<JsonValue> result = run_delete_list(api, {.list = "12"}, consent.consent());
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(consent.questions(),
            std::vector<std::string>{"Delete the list \"Shared\xEF\xBF\xBD[2K\xEF\xBF\xBD"
                                     "Delete nothing\"? Its 1 task(s) are kept without a list."});
  EXPECT_EQ(*result->find("name"), JsonValue(name));
}

TEST_F(ListCommandsTest, DeleteListStopsWhenTheListCannotBeRead) {
  // The error text reaches the caller unchanged, and the log ends at the failed GET, so no DELETE
  // is sent.
  api.answer(HttpMethod::kGet, "categories/12/", CliError("Tavrin returned 500: null"));
  ScriptedConsent consent(/*terminal=*/true, /*answer=*/true);
  Result<JsonValue> result = run_delete_list(api, {.list = "12", .yes = true}, consent.consent());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "Tavrin returned 500: null");
  EXPECT_EQ(api.requests(), (Requests{"GET categories/", "GET categories/12/"}));
}

TEST(DeleteListQuestion, NamesTheListAndItsTaskCount) {
  // Besides bytes below 0x20, the byte 0x7F and the two-byte sequence \xC2\x85 are each replaced
  // too, while the accented letter passes through.
  EXPECT_EQ(delete_list_question("Home \xC3\xA9\x7f\xC2\x85", 7),
            "Delete the list \"Home \xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\"? Its 7 task(s) are kept "
            "without a list.");
}

}  // namespace
}  // namespace tavrin
