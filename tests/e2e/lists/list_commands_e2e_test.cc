/*
 * Runs tavrin-cli's list commands against a dev server that SetUp seeds with the lists Groceries
 * and Work and two tasks in Groceries. Each test checks the exit status, standard output, the
 * error line and the exact sequence of requests in the server's log, which most tests clear first.
 * The cases show two rules. Checks on option values fail before any request is sent. A list given
 * by name or id is found by first reading the whole directory at GET /api/categories/.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/cli_server_test.h"

namespace tavrin::e2e {
namespace {

using Requests = std::vector<std::string>;

class ListCommandsE2eTest : public CliServerTest {
 protected:
  void SetUp() override {
    CliServerTest::SetUp();
    sign_in();
    // These ids are kept for building request paths and expected output; the id of the Bread task
    // is not kept, though the task counts toward the list's two tasks.
    groceries_ = server_.add_list({.name = "Groceries"});
    work_ = server_.add_list({.name = "Work"});
    milk_ = server_.add_task({.title = "Milk", .category = groceries_});
    server_.add_task({.title = "Bread", .category = groceries_});
  }

  // Zero until SetUp stores the ids the server assigns.
  std::uint64_t groceries_ = 0;
  std::uint64_t work_ = 0;
  std::uint64_t milk_ = 0;
};

TEST_F(ListCommandsE2eTest, ListsPrintsTheDirectoryAsTheServiceAnswers) {
  const CliResult result = run({"lists"});
  ASSERT_EQ(result.status, 0) << result.err;
  // printed parses standard output as JSON, so it is compared with the server's directory by value
  // rather than by formatting.
  EXPECT_EQ(printed(result), server_.lists());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(requests(), Requests{"GET /api/categories/"});
  EXPECT_EQ(server_.requests().at(0).header("Authorization"), "Bearer dev-token");
}

TEST_F(ListCommandsE2eTest, ListsPrintsAnAnswerThatIsNoListUnchanged) {
  // The scripted answer is an object, not an array of lists; the command still prints it,
  // re-indented, and exits 0.
  server_.script("GET", "/api/categories/",
                 dev::ScriptedAnswer::json(200, R"({"count":2,"results":[]})"));
  const CliResult result = run({"lists"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "{\n  \"count\": 2,\n  \"results\": []\n}\n");
}

TEST_F(ListCommandsE2eTest, CreateListSendsCheckedFieldsAfterResolvingTheParent) {
  const CliResult result =
      run({"create-list", "--name", "  Baking  ", "--color", "#A1B2C3", "--parent", "Groceries"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(requests(), (Requests{"GET /api/categories/", "POST /api/categories/"}));
  EXPECT_EQ(last_body(),
            R"({"color":"#a1b2c3","name":"Baking","parent":)" + std::to_string(groceries_) + "}");
  const JsonValue created = printed(result);
  ASSERT_NE(created.find("id"), nullptr);
  // The printed object must equal what the server stored under the new id.
  EXPECT_EQ(server_.list(created.find("id")->as_unsigned()), created);
}

TEST_F(ListCommandsE2eTest, RenameListResolvesByIdOrNameAndSendsTheNameOnly) {
  struct Case {
    const char* name;
    std::string list_name;
    std::string (*reference)(std::uint64_t id);
  };
  // "000" followed by the id still resolves to that id. When digits match no id, as with "77",
  // they resolve as a list name. Either way the list is found from the directory before the PATCH.
  const Case cases[] = {
      {"by name", "Garden", [](std::uint64_t) { return std::string("Garden"); }},
      {"by id with leading zeros", "Garage",
       [](std::uint64_t id) { return "000" + std::to_string(id); }},
      {"digits naming a list that has no such id", "77",
       [](std::uint64_t) { return std::string("77"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t id = server_.add_list({.name = c.list_name});
    server_.clear_requests();
    // " Office " is trimmed, and only the name is sent.
    const CliResult result = run({"rename-list", c.reference(id), "--name", " Office "});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(requests(), (Requests{"GET /api/categories/",
                                    "PATCH /api/categories/" + std::to_string(id) + "/"}));
    EXPECT_EQ(last_body(), R"({"name":"Office"})");
    EXPECT_EQ(printed(result), server_.list(id));
    EXPECT_EQ(server_.list(id)->find("name")->as_string(), "Office");
  }
}

TEST_F(ListCommandsE2eTest, ChecksAndLookupsFailBeforeAnythingChanges) {
  // A second list called Work makes that name ambiguous.
  const std::uint64_t second_work = server_.add_list({.name = "Work"});
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
    Requests requests;
  };
  // The colour check fails before the unknown parent is looked up, so no request is sent. The
  // limit is 60 characters, so 61 fails. A name that is empty after trimming also fails before the
  // lookup. Only the ambiguous name and the id too large for 64 bits need the directory first.
  const Case cases[] = {
      {"wrong colour and unknown parent",
       {"create-list", "--name", "New", "--color", "#abc", "--parent", "Nope"},
       "--color #abc is not a colour of the form #RRGGBB",
       {}},
      {"name of 61 characters",
       {"create-list", "--name", std::string(61, 'x')},
       "--name can be at most 60 characters",
       {}},
      {"empty name before an unknown list",
       {"rename-list", "Nope", "--name", "  "},
       "--name cannot be empty",
       {}},
      {"two lists of one name",
       {"rename-list", "Work", "--name", "Office"},
       "2 lists are called \"Work\" (ids " + std::to_string(work_) + ", " +
           std::to_string(second_work) + "); give the id",
       {"GET /api/categories/"}},
      {"an id beyond 64 bits",
       {"delete-list", "99999999999999999999", "--yes"},
       "99999999999999999999 is not a list id",
       {"GET /api/categories/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    const CliResult result = run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, error_line(c.message));
    EXPECT_EQ(requests(), c.requests);
  }
}

// Names are matched exactly: "groceries" is not the list "Groceries".
TEST_F(ListCommandsE2eTest, EveryCommandNamesAnUnknownListAfterReadingOnlyTheDirectory) {
  struct Case {
    std::vector<std::string> args;
    std::string name;
  };
  // Each command that takes a list name reads only the directory before reporting the unknown
  // name, so nothing is created, changed or deleted.
  const Case cases[] = {
      {{"create-list", "--name", "New", "--parent", "groceries"}, "groceries"},
      {{"rename-list", "groceries", "--name", "Office"}, "groceries"},
      {{"delete-list", "groceries", "--yes"}, "groceries"},
      {{"items", "--list", "groceries"}, "groceries"},
      {{"add", "--title", "Tea", "--list", "Nope"}, "Nope"},
      {{"edit", std::to_string(milk_), "--list", "Nope"}, "Nope"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    server_.clear_requests();
    const CliResult result = run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              error_line("no list is called \"" + c.name + "\" (run `tavrin-cli lists`)"));
    EXPECT_EQ(requests(), Requests{"GET /api/categories/"});
  }
}

TEST_F(ListCommandsE2eTest, DeleteListWithYesReadsTheListThenDeletesIt) {
  const std::string path = "/api/categories/" + std::to_string(groceries_) + "/";
  const CliResult result = run({"delete-list", "Groceries", "--yes"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "{\n  \"deleted\": " + std::to_string(groceries_) +
                            ",\n  \"name\": \"Groceries\",\n  \"tasksKeptWithoutList\": 2\n}\n");
  EXPECT_EQ(result.err, "");
  // With --yes there is no question: the command reads the directory, reads the list, then sends a
  // DELETE with an empty body.
  EXPECT_EQ(requests(), (Requests{"GET /api/categories/", "GET " + path, "DELETE " + path}));
  EXPECT_EQ(server_.requests().back().body, "");
  EXPECT_FALSE(server_.list(groceries_).has_value());
  // Milk survives the deletion with a null category.
  EXPECT_TRUE(server_.task(milk_)->find("category")->is_null());
}

TEST_F(ListCommandsE2eTest, DeleteListWithoutACountReportsNoTasks) {
  const std::string path = "/api/categories/" + std::to_string(work_) + "/";
  // The scripted answer has only an id, so the name prints as "" and the task count as 0. The
  // printed id is work_, not 2, so it comes from the resolved list and not from this answer.
  server_.script("GET", path, dev::ScriptedAnswer::json(200, R"({"id":2})"));
  const CliResult result = run({"delete-list", "Work", "--yes"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "{\n  \"deleted\": " + std::to_string(work_) +
                            ",\n  \"name\": \"\",\n  \"tasksKeptWithoutList\": 0\n}\n");
}

}  // namespace
}  // namespace tavrin::e2e
