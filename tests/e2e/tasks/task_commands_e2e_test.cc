/*
 * Drives the task commands of the command-line program end to end against the test server that
 * CliServerTest provides. Each run is then checked three ways: its exit status, what it printed on
 * standard output and standard error, and the exact method-and-path log of requests the server
 * received. Every test starts signed in, with one list and two tasks seeded directly on the
 * server. A failing command is expected to print nothing on standard output and a single error
 * line on standard error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/cli_server_test.h"

namespace tavrin::e2e {
namespace {

using Requests = std::vector<std::string>;

// Shared fixture: the three ids let each test name the seeded list and tasks without looking them
// up first.
class TaskCommandsE2eTest : public CliServerTest {
 protected:
  void SetUp() override {
    // The base fixture is set up before sign-in and seeding, since both go through server_.
    CliServerTest::SetUp();
    sign_in();
    // Seeding goes straight to the server and returns the ids the commands are given later. Milk
    // is added before Bread, and ItemsPrintsTheTasksOfTheList expects Milk to be printed first.
    groceries_ = server_.add_list({.name = "Groceries"});
    milk_ = server_.add_task({.title = "Milk", .category = groceries_});
    bread_ = server_.add_task({.title = "Bread", .category = groceries_});
  }

  std::string task_target(std::uint64_t id) const {
    return "/api/todos/" + std::to_string(id) + "/";
  }

  // Stays zero until SetUp stores the id the server handed out.
  std::uint64_t groceries_ = 0;
  std::uint64_t milk_ = 0;
  std::uint64_t bread_ = 0;
};

// The query keys always come out in the order category, completed, scope, shared, whatever order
// the flags were typed in. The last case types --open --all --list, yet category comes first.
TEST_F(TaskCommandsE2eTest, ItemsSendsTheFiltersInTheirFixedOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Requests requests;
  };
  const std::string category = "category=" + std::to_string(groceries_);
  // --shared brings scope=all even without --all, as the done-and-shared case shows. A list given
  // by name costs a GET of the categories before the task query.
  const Case cases[] = {
      {"home view", {"items"}, {"GET /api/todos/"}},
      {"open", {"items", "--open"}, {"GET /api/todos/?completed=false"}},
      {"shared with all", {"items", "--shared", "--all"}, {"GET /api/todos/?scope=all&shared=1"}},
      {"done and shared",
       {"items", "--done", "--shared"},
       {"GET /api/todos/?completed=true&scope=all&shared=1"}},
      {"list by name with all and open",
       {"items", "--open", "--all", "--list", "Groceries"},
       {"GET /api/categories/", "GET /api/todos/?" + category + "&completed=false&scope=all"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so requests() holds only this run's requests.
    server_.clear_requests();
    const CliResult result = run(c.args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(requests(), c.requests);
    // Only the shape is checked here; what a list holds is checked in the next test.
    EXPECT_TRUE(printed(result).is_array());
  }
}

TEST_F(TaskCommandsE2eTest, ItemsPrintsTheTasksOfTheList) {
  // A task in no list, which must not be among the tasks printed.
  server_.add_task({.title = "Elsewhere"});
  const CliResult result = run({"items", "--list", std::to_string(groceries_)});
  ASSERT_EQ(result.status, 0) << result.err;
  const JsonValue tasks = printed(result);
  // Two, not three: filtering by the list id leaves Elsewhere out.
  ASSERT_EQ(tasks.as_array().size(), 2u);
  EXPECT_EQ(tasks.as_array()[0].find("title")->as_string(), "Milk");
}

TEST_F(TaskCommandsE2eTest, ItemPrintsTheTaskOrTheServiceError) {
  const CliResult found = run({"item", std::to_string(milk_)});
  ASSERT_EQ(found.status, 0) << found.err;
  // The printed task must equal the server's stored copy field for field.
  EXPECT_EQ(printed(found), server_.task(milk_));
  const CliResult missing = run({"item", "999"});
  // A 404 from the service ends the command with status 1, and its message goes to standard error
  // only.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, error_line("Tavrin returned 404: Not found."));
  // The log was never cleared, so this also shows that nothing from SetUp was recorded: only the
  // two GETs appear.
  EXPECT_EQ(requests(), (Requests{"GET " + task_target(milk_), "GET /api/todos/999/"}));
}

// Each input is checked and normalized before posting. The title "  Flour " is trimmed to Flour,
// priority high is sent as 3, and 07:05 gains seconds. An empty --notes is still sent, and 10080
// minutes (7 × 24 × 60) is exactly a week.
TEST_F(TaskCommandsE2eTest, AddResolvesTheListAndPostsTheCheckedFields) {
  const CliResult result =
      run({"add", "--title", "  Flour ", "--list", "Groceries", "--notes", "", "--priority", "high",
           "--due", "2024-02-29", "--time", "07:05", "--estimate", "10080"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(requests(), (Requests{"GET /api/categories/", "POST /api/todos/"}));
  // The body is compared as exact text, so its keys must stay in this sorted order.
  EXPECT_EQ(last_body(),
            "{\"category\":" + std::to_string(groceries_) +
                R"(,"due_date":"2024-02-29","due_time":"07:05:00",)"
                R"("estimated_minutes":10080,"notes":"","priority":3,"title":"Flour"})");
  const JsonValue added = printed(result);
  // The id is read from the printed answer, and the server must hold the trimmed title under that
  // id.
  EXPECT_EQ(server_.task(added.find("id")->as_unsigned())->find("title")->as_string(), "Flour");
}

TEST_F(TaskCommandsE2eTest, FieldErrorsAndLookupsComeInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
    Requests requests;
  };
  // add checks its fields before any lookup. --time without --due beats the blank title, and the
  // empty title is reported before the unknown list is ever fetched. edit resolves --list first,
  // so its error follows one GET. 2023 is not a leap year, and 10081 is a week plus a minute.
  const Case cases[] = {
      {"add: time without due before an empty title",
       {"add", "--title", " ", "--time", "07:00"},
       "--time needs --due",
       {}},
      {"add: title error before the unknown list",
       {"add", "--title", "", "--list", "Nope"},
       "--title cannot be empty",
       {}},
      {"add: impossible date",
       {"add", "--title", "Tea", "--due", "2023-02-29"},
       "--due 2023-02-29 is not a date of the form YYYY-MM-DD",
       {}},
      {"add: estimate of a week and a minute",
       {"add", "--title", "Tea", "--estimate", "10081"},
       "--estimate is longer than a week; split the task",
       {}},
      {"edit: unknown list before the empty title",
       {"edit", "1", "--list", "Nope", "--title", ""},
       "no list is called \"Nope\" (run `tavrin-cli lists`)",
       {"GET /api/categories/"}},
      {"edit: nothing to change", {"edit", "1"}, "edit needs at least one field to change", {}},
      {"edit: time 24:00",
       {"edit", "1", "--time", "24:00"},
       "--time 24:00 is not a time of the form HH:MM",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    const CliResult result = run(c.args);
    // Field and lookup failures end with status 1, where the parser's usage errors end with 2.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, error_line(c.message));
    EXPECT_EQ(requests(), c.requests);
  }
}

// Only the options given reach the PATCH body: each --no-* option is sent as null, and the title
// is trimmed as on add. edit accepts --time without --due and reads nothing before patching.
TEST_F(TaskCommandsE2eTest, EditSendsOnlyTheChangedFields) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    Requests before_patch;
    std::string body;
  };
  const Case cases[] = {
      {"no due alone", {"--no-due"}, {}, R"({"due_date":null})"},
      {"time alone", {"--time", "23:59"}, {}, R"({"due_time":"23:59:00"})"},
      {"clearing every field",
       {"--no-list", "--no-time", "--no-estimate"},
       {},
       R"({"category":null,"due_time":null,"estimated_minutes":null})"},
      {"list by name and a title",
       {"--list", "Groceries", "--title", " Oat milk "},
       {"GET /api/categories/"},
       "{\"category\":" + std::to_string(groceries_) + R"(,"title":"Oat milk"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh task for each case keeps one case's edits out of the next.
    dev::TaskSeed seed = {.title = "Milk", .category = groceries_};
    seed.due_date = "2024-05-01";
    const std::uint64_t id = server_.add_task(seed);
    // Cleared after seeding, so only the command's own requests are compared.
    server_.clear_requests();
    std::vector<std::string> args{"edit", std::to_string(id)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    // Every case ends in one PATCH, after whatever lookups it lists.
    Requests expected = c.before_patch;
    expected.push_back("PATCH " + task_target(id));
    EXPECT_EQ(requests(), expected);
    EXPECT_EQ(last_body(), c.body);
    // The printed result is the task as the server stores it after the patch.
    EXPECT_EQ(printed(result), server_.task(id));
  }
}

// check keeps the order of its ids and any repeats, sending one PATCH and printing one entry per
// id given.
TEST_F(TaskCommandsE2eTest, CheckAndUncheckReportEveryIdInOrder) {
  const CliResult checked =
      run({"check", std::to_string(bread_), std::to_string(milk_), std::to_string(bread_)});
  ASSERT_EQ(checked.status, 0) << checked.err;
  // The output is JSON indented two spaces per level, with keys in sorted order; Bread appears
  // twice because its id was given twice.
  const std::string bread_entry =
      "  {\n    \"completed\": true,\n    \"id\": " + std::to_string(bread_) +
      ",\n    \"title\": \"Bread\"\n  }";
  EXPECT_EQ(checked.out, "[\n" + bread_entry + ",\n  {\n    \"completed\": true,\n    \"id\": " +
                             std::to_string(milk_) + ",\n    \"title\": \"Milk\"\n  },\n" +
                             bread_entry + "\n]\n");
  EXPECT_EQ(requests(), (Requests{"PATCH " + task_target(bread_), "PATCH " + task_target(milk_),
                                  "PATCH " + task_target(bread_)}));
  // The last body carries only the completed flag.
  EXPECT_EQ(last_body(), R"({"completed":true})");

  const CliResult unchecked = run({"uncheck", std::to_string(milk_)});
  ASSERT_EQ(unchecked.status, 0) << unchecked.err;
  EXPECT_EQ(last_body(), R"({"completed":false})");
  // Unchecking Milk leaves Bread as check left it.
  EXPECT_FALSE(server_.task(milk_)->find("completed")->as_bool());
  EXPECT_TRUE(server_.task(bread_)->find("completed")->as_bool());
}

// A refused id does not stop the rest: 999 fails with 404, yet Milk is still completed and Bread
// is still patched.
TEST_F(TaskCommandsE2eTest, CheckGoesOnAfterARefusalAndFailsWithEveryOutcome) {
  // Bread's PATCH is answered with an object holding only an id. Its entry then shows title null,
  // while its id is the one asked for and completed is true.
  server_.script("PATCH", task_target(bread_), dev::ScriptedAnswer::json(200, R"({"id":2})"));
  const CliResult result = run({"check", "999", std::to_string(milk_), std::to_string(bread_)});
  // One refusal is enough for status 1 and an empty standard output. Standard error holds every
  // outcome in the order given, led by the count "1 of 3 refused".
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            error_line(R"(1 of 3 refused: [{"error":"Tavrin returned 404: Not found.","id":999},)"
                       R"({"completed":true,"id":)" +
                       std::to_string(milk_) + R"(,"title":"Milk"},{"completed":true,"id":)" +
                       std::to_string(bread_) + R"(,"title":null}])"));
  EXPECT_TRUE(server_.task(milk_)->find("completed")->as_bool());
}

// With --yes, nothing is read before deleting, so the log holds only DELETEs, one per id in order.
// The 404 on 999 counts as a refusal even though Milk was already deleted.
TEST_F(TaskCommandsE2eTest, DeleteWithYesDeletesEachIdWithoutReadingTitles) {
  const CliResult result = run({"delete", std::to_string(milk_), "999", "--yes"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            error_line(R"(1 of 2 refused: [{"deleted":true,"id":)" + std::to_string(milk_) +
                       R"(},{"error":"Tavrin returned 404: Not found.","id":999}])"));
  EXPECT_EQ(requests(), (Requests{"DELETE " + task_target(milk_), "DELETE /api/todos/999/"}));
  EXPECT_FALSE(server_.task(milk_).has_value());
}

}  // namespace
}  // namespace tavrin::e2e
