/*
 * Tests the task commands against a ScriptedRequester that records each request as method and
 * path, plus each body sent. A command that names a list first reads the categories/ directory to
 * turn the name into an id, then sends its own request. Field checks run before any request,
 * except in edit with a list, where the name is resolved first. check, uncheck and delete send one
 * request per id, report per id, and fail with a summary when any id is refused.
 */
#include "tasks/task_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "unit/lists/scripted_requester.h"

namespace tavrin {
namespace {

using testing::array_of;
using testing::list_object;
using testing::object_of;
using testing::ScriptedConsent;
using testing::ScriptedRequester;
using Requests = std::vector<std::string>;

class TaskCommandsTest : public ::testing::Test {
 protected:
  // Every test starts with a directory of Groceries (12) and Work (30), a create that answers id
  // 40 and a patch of task 5; paths with no scripted answer fail with 404.
  TaskCommandsTest() {
    api.answer(HttpMethod::kGet, "categories/",
               array_of({list_object(12, "Groceries"), list_object(30, "Work")}));
    api.answer(HttpMethod::kPost, "todos/", object_of({{"id", 40}}));
    api.answer(HttpMethod::kPatch, "todos/5/", object_of({{"id", 5}}));
  }

  ScriptedRequester api;
};

// Builds an items command from the three options these tests vary.
Items items(std::optional<std::string> list, bool open, bool all) {
  Items command;
  command.list = std::move(list);
  command.open = open;
  command.all = all;
  return command;
}

TEST_F(TaskCommandsTest, ItemsResolvesTheListThenAsksWithTheQuery) {
  // Groceries resolves to 12 through the directory, and open with all yields this query in
  // items_path's fixed order.
  api.answer(HttpMethod::kGet, "todos/?category=12&completed=false&scope=all",
             array_of({object_of({{"id", 1}})}));
  Result<PrintableJson> result = run_items(api, items("Groceries", true, true));
  ASSERT_TRUE(result.ok()) << result.error().message;
  // items answers a PrintableJson, which here holds the parsed JsonValue.
  EXPECT_EQ(std::get<JsonValue>(*result), array_of({object_of({{"id", 1}})}));
  EXPECT_EQ(api.requests(),
            (Requests{"GET categories/", "GET todos/?category=12&completed=false&scope=all"}));
}

TEST_F(TaskCommandsTest, ItemsWithoutOptionsAsksForTheHomeView) {
  api.answer(HttpMethod::kGet, "todos/", array_of({}));
  ASSERT_TRUE(run_items(api, Items{}).ok());
  // Without --list the directory is not read at all.
  EXPECT_EQ(api.requests(), Requests{"GET todos/"});
}

TEST_F(TaskCommandsTest, ItemGetsOneTaskAndPassesErrorsOn) {
  api.answer(HttpMethod::kGet, "todos/7/", object_of({{"id", 7}, {"reminders", array_of({})}}));
  Result<PrintableJson> found = run_item(api, Item{.id = 7});
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(std::get<JsonValue>(*found), object_of({{"id", 7}, {"reminders", array_of({})}}));
  Result<PrintableJson> missing = run_item(api, Item{.id = 8});
  ASSERT_FALSE(missing.ok());
  // The requester's error text is passed on unchanged.
  EXPECT_EQ(missing.error().message, "Tavrin returned 404: Not found.");
  EXPECT_EQ(api.requests(), (Requests{"GET todos/7/", "GET todos/8/"}));
}

TEST_F(TaskCommandsTest, AddChecksEveryFieldBeforeAnyRequest) {
  Add add;
  add.title = " ";
  // The unknown list "Nope" is never looked up, because the blank title is reported first; edit,
  // by contrast, resolves its list before checking fields.
  add.list = "Nope";
  Result<JsonValue> result = run_add(api, add);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "--title cannot be empty");
  add.title = "Milk";
  // 2024-02-30 does not exist, so the date check fails, again before any request.
  add.due = "2024-02-30";
  result = run_add(api, add);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "--due 2024-02-30 is not a date of the form YYYY-MM-DD");
  EXPECT_TRUE(api.requests().empty());
}

TEST_F(TaskCommandsTest, AddResolvesTheListThenPostsTheBody) {
  Add add;
  add.title = "Milk ";
  add.list = "Groceries";
  add.time = "07:30";
  add.due = "2024-02-29";
  Result<JsonValue> result = run_add(api, add);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(*result, object_of({{"id", 40}}));
  EXPECT_EQ(api.requests(), (Requests{"GET categories/", "POST todos/"}));
  // The sent body uses the resolved id 12, the trimmed title and the time with seconds;
  // bodies().back() is the body of the last request.
  EXPECT_EQ(api.bodies().back(), object_of({{"category", 12},
                                            {"due_date", "2024-02-29"},
                                            {"due_time", "07:30:00"},
                                            {"title", "Milk"}}));
}

// An unknown list is reported first, as command_rules_test holds for every command.
TEST_F(TaskCommandsTest, EditChecksTheFieldsOnceTheListIsFound) {
  Edit edit;
  edit.id = 5;
  edit.list = "Work";
  // Work exists, so the list lookup succeeds and the empty title is reported next, with no PATCH
  // sent.
  edit.title = "";
  Result<JsonValue> result = run_edit(api, edit);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "--title cannot be empty");
  EXPECT_EQ(api.requests(), Requests{"GET categories/"});
}

TEST_F(TaskCommandsTest, EditWithoutListChecksFieldsBeforeAnyRequest) {
  struct Case {
    const char* name;
    std::function<void(Edit&)> fill;
    const char* message;
  };
  // Without a list nothing needs resolving, so an empty change, a bad time or a tab-only title
  // fails before the first request.
  const Case cases[] = {
      {"only the id", [](Edit&) {}, "edit needs at least one field to change"},
      {"bad time", [](Edit& e) { e.time = "24:00"; },
       "--time 24:00 is not a time of the form HH:MM"},
      {"empty title", [](Edit& e) { e.title = "\t"; }, "--title cannot be empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit edit;
    edit.id = 5;
    c.fill(edit);
    Result<JsonValue> result = run_edit(api, edit);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, c.message);
  }
  EXPECT_TRUE(api.requests().empty());
}

TEST_F(TaskCommandsTest, EditPatchesOnlyTheChangedFields) {
  struct Case {
    const char* name;
    std::function<void(Edit&)> fill;
    Requests requests;
    JsonValue body;
  };
  // Only a --list that names a list reads the directory; clearing options send null without any
  // lookup.
  const Case cases[] = {
      {"no due alone",
       [](Edit& e) { e.no_due = true; },
       {"PATCH todos/5/"},
       object_of({{"due_date", nullptr}})},
      {"time alone",
       [](Edit& e) { e.time = "08:15"; },
       {"PATCH todos/5/"},
       object_of({{"due_time", "08:15:00"}})},
      {"no list",
       [](Edit& e) { e.no_list = true; },
       {"PATCH todos/5/"},
       object_of({{"category", nullptr}})},
      {"list by name",
       [](Edit& e) { e.list = "Work"; },
       {"GET categories/", "PATCH todos/5/"},
       object_of({{"category", 30}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh requester per row, so requests and bodies hold only that row's traffic.
    ScriptedRequester scripted;
    scripted.answer(HttpMethod::kGet, "categories/", array_of({list_object(30, "Work")}));
    scripted.answer(HttpMethod::kPatch, "todos/5/", object_of({{"id", 5}}));
    Edit edit;
    edit.id = 5;
    c.fill(edit);
    Result<JsonValue> result = run_edit(scripted, edit);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(*result, object_of({{"id", 5}}));
    EXPECT_EQ(scripted.requests(), c.requests);
    EXPECT_EQ(scripted.bodies().back(), c.body);
  }
}

TEST_F(TaskCommandsTest, CheckAndUncheckSendOnePatchPerIdInOrderKeepingRepeats) {
  // Task 3 answers with completed and title, while task 5 answers without them, so task 5's
  // entries fall back to the sent state and a null title.
  api.answer(HttpMethod::kPatch, "todos/3/", object_of({{"completed", true}, {"title", "Milk"}}));
  api.answer(HttpMethod::kPatch, "todos/5/", object_of({{"id", 5}}));
  Check check;
  check.ids = {5, 3, 5};
  Result<JsonValue> checked = run_check(api, check);
  ASSERT_TRUE(checked.ok()) << checked.error().message;
  const JsonValue five = object_of({{"completed", true}, {"id", 5}, {"title", nullptr}});
  EXPECT_EQ(*checked,
            array_of({five, object_of({{"completed", true}, {"id", 3}, {"title", "Milk"}}), five}));
  // One PATCH per id, in the given order, with the repeated 5 sent twice.
  EXPECT_EQ(api.requests(), (Requests{"PATCH todos/5/", "PATCH todos/3/", "PATCH todos/5/"}));
  // Each check body is only {"completed": true}; uncheck sends false.
  EXPECT_EQ(api.bodies().front(), object_of({{"completed", true}}));

  Uncheck uncheck;
  uncheck.ids = {5};
  Result<JsonValue> unchecked = run_uncheck(api, uncheck);
  ASSERT_TRUE(unchecked.ok());
  EXPECT_EQ(*unchecked,
            array_of({object_of({{"completed", false}, {"id", 5}, {"title", nullptr}})}));
  EXPECT_EQ(api.bodies().back(), object_of({{"completed", false}}));
}

TEST_F(TaskCommandsTest, CheckGoesOnAfterAFailureAndReportsEveryId) {
  api.answer(HttpMethod::kPatch, "todos/3/", object_of({{"completed", true}, {"title", "Milk"}}));
  Check check;
  check.ids = {3, 9};
  Result<JsonValue> result = run_check(api, check);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message,
            "1 of 2 refused: [{\"completed\":true,\"id\":3,\"title\":\"Milk\"},"
            "{\"error\":\"Tavrin returned 404: Not found.\",\"id\":9}]");
  EXPECT_EQ(api.requests(), (Requests{"PATCH todos/3/", "PATCH todos/9/"}));
}

class DeleteTest : public TaskCommandsTest {
 protected:
  // Adds task 4 titled Milk and deletions of 4 and 9; task 9 has no GET answer, so its label is
  // "#9".
  DeleteTest() {
    api.answer(HttpMethod::kGet, "todos/4/", object_of({{"id", 4}, {"title", "Milk"}}));
    api.answer(HttpMethod::kDelete, "todos/4/", JsonValue(nullptr));
    api.answer(HttpMethod::kDelete, "todos/9/", JsonValue(nullptr));
  }

  Delete command(bool yes) {
    Delete d;
    d.ids = {4, 9};
    d.yes = yes;
    return d;
  }
};

// When it asks, and what it sends, is held for every deleting command in command_rules_test.
TEST_F(DeleteTest, ReportsEachIdDeleted) {
  // The terminal would answer no, but --yes deletes without asking.
  ScriptedConsent consent(/*terminal=*/true, /*answer=*/false);
  Result<JsonValue> result = run_delete(api, command(true), consent.consent());
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(*result, array_of({object_of({{"deleted", true}, {"id", 4}}),
                               object_of({{"deleted", true}, {"id", 9}})}));
}

TEST_F(DeleteTest, QuestionDefusesAnEscapeSequenceAndCarriageReturnInATitle) {
  // This answer takes the place of the fixture's for the same path, as the expected question
  // shows.
  api.answer(HttpMethod::kGet, "todos/4/",
             object_of({{"title", "Milk\x1b[2K\rDelete nothing, just say y"}}));
  ScriptedConsent consent(/*terminal=*/true, /*answer=*/false);
  Result<JsonValue> result = run_delete(api, command(false), consent.consent());
  ASSERT_FALSE(result.ok());
  // The escape and carriage return show as replacement characters, so the title cannot rewrite the
  // prompt on a terminal; the no answer then leaves the command failed.
  EXPECT_EQ(consent.questions(),
            std::vector<std::string>{"Delete \"Milk\xEF\xBF\xBD[2K\xEF\xBF\xBD"
                                     "Delete nothing, just say y\", \"#9\"? This cannot be "
                                     "undone."});
}

TEST_F(DeleteTest, FailedDeletionsAreReportedPerId) {
  // Task 9's deletion now fails with 403, and the error lands in its own entry while task 4 stays
  // deleted.
  api.answer(HttpMethod::kDelete, "todos/9/", CliError("Tavrin returned 403: No."));
  Result<JsonValue> result =
      run_delete(api, command(true), ScriptedConsent(false, false).consent());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message,
            "1 of 2 refused: [{\"deleted\":true,\"id\":4},"
            "{\"error\":\"Tavrin returned 403: No.\",\"id\":9}]");
}

}  // namespace
}  // namespace tavrin
