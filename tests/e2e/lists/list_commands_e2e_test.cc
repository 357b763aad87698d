#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/lists/service_run.h"

namespace tavrin::e2e {
namespace {

using Requests = std::vector<std::string>;

class ListCommandsE2eTest : public ServiceRunTest {
 protected:
  void SetUp() override {
    ServiceRunTest::SetUp();
    groceries_ = server_.add_list(list_seed("Groceries"));
    work_ = server_.add_list(list_seed("Work"));
    milk_ = server_.add_task(task_seed("Milk", groceries_));
    server_.add_task(task_seed("Bread", groceries_));
  }

  std::uint64_t groceries_ = 0;
  std::uint64_t work_ = 0;
  std::uint64_t milk_ = 0;
};

TEST_F(ListCommandsE2eTest, ListsPrintsTheDirectoryAsTheServiceAnswers) {
  const CliResult result = run({"lists"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(printed(result), server_.lists());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(requests(), Requests{"GET /api/categories/"});
  EXPECT_EQ(server_.requests().at(0).header("Authorization"), "Bearer dev-token");
}

TEST_F(ListCommandsE2eTest, ListsPrintsAnAnswerThatIsNoListUnchanged) {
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
  EXPECT_EQ(server_.list(created.find("id")->as_unsigned()), created);
}

TEST_F(ListCommandsE2eTest, RenameListResolvesByIdOrNameAndSendsTheNameOnly) {
  struct Case {
    const char* name;
    std::string list_name;
    std::string (*reference)(std::uint64_t id);
  };
  const Case cases[] = {
      {"by name", "Garden", [](std::uint64_t) { return std::string("Garden"); }},
      {"by id with leading zeros", "Garage",
       [](std::uint64_t id) { return "000" + std::to_string(id); }},
      {"digits naming a list that has no such id", "77",
       [](std::uint64_t) { return std::string("77"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t id = server_.add_list(list_seed(c.list_name));
    server_.clear_requests();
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
  const std::uint64_t second_work = server_.add_list(list_seed("Work"));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
    Requests requests;
  };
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
      {"unknown parent",
       {"create-list", "--name", "New", "--parent", "groceries"},
       "no list is called \"groceries\" (run `tavrin-cli lists`)",
       {"GET /api/categories/"}},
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

TEST_F(ListCommandsE2eTest, DeleteListWithYesReadsTheListThenDeletesIt) {
  const std::string path = "/api/categories/" + std::to_string(groceries_) + "/";
  const CliResult result = run({"delete-list", "Groceries", "--yes"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "{\n  \"deleted\": " + std::to_string(groceries_) +
                            ",\n  \"name\": \"Groceries\",\n  \"tasksKeptWithoutList\": 2\n}\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(requests(), (Requests{"GET /api/categories/", "GET " + path, "DELETE " + path}));
  EXPECT_EQ(server_.requests().back().body, "");
  EXPECT_FALSE(server_.list(groceries_).has_value());
  EXPECT_TRUE(server_.task(milk_)->find("category")->is_null());
}

TEST_F(ListCommandsE2eTest, DeleteListWithoutACountReportsNoTasks) {
  const std::string path = "/api/categories/" + std::to_string(work_) + "/";
  server_.script("GET", path, dev::ScriptedAnswer::json(200, R"({"id":2})"));
  const CliResult result = run({"delete-list", "Work", "--yes"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "{\n  \"deleted\": " + std::to_string(work_) +
                            ",\n  \"name\": \"\",\n  \"tasksKeptWithoutList\": 0\n}\n");
}

TEST_F(ListCommandsE2eTest, DeleteListInAScriptNeedsYes) {
  const CliResult result = run({"delete-list", "Groceries"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, error_line("deleting cannot be undone: pass --yes, or run it on a "
                                   "terminal to be asked"));
  EXPECT_EQ(requests(), Requests{"GET /api/categories/"});
  EXPECT_TRUE(server_.list(groceries_).has_value());
}

TEST_F(ListCommandsE2eTest, DeleteListAsksOnTerminalAndOnlyYesDeletes) {
  struct Case {
    const char* answer;
    bool deletes;
  };
  const Case cases[] = {{"y", true},    {"Y", true},  {" yes ", true},
                        {"Yes", false}, {"n", false}, {"", false}};
  const std::string question =
      "Delete the list \"Groceries\"? Its 2 task(s) are kept without a list. [y/N] ";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    const std::uint64_t id = server_.add_list(list_seed("Groceries"));
    server_.add_task(task_seed("Milk", id));
    server_.add_task(task_seed("Eggs", id));
    const std::string path = "/api/categories/" + std::to_string(id) + "/";
    server_.clear_requests();

    auto terminal = run_on_terminal({"delete-list", std::to_string(id)});
    ASSERT_TRUE(terminal->wait_for(question));
    terminal->send_line(c.answer);
    const CliResult result = terminal->finish();
    if (c.deletes) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(printed(result).find("deleted")->as_unsigned(), id);
      EXPECT_EQ(requests(), (Requests{"GET /api/categories/", "GET " + path, "DELETE " + path}));
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_NE(result.err.find(error_line("not deleted")), std::string::npos) << result.err;
      EXPECT_EQ(requests(), (Requests{"GET /api/categories/", "GET " + path}));
    }
    EXPECT_EQ(server_.list(id).has_value(), !c.deletes);
  }
}

TEST_F(ListCommandsE2eTest, DeleteListWithYesOnTerminalAsksNothing) {
  auto terminal = run_on_terminal({"delete-list", "Work", "--yes"});
  const CliResult result = terminal->finish();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("Delete the list"), std::string::npos) << result.err;
  EXPECT_FALSE(server_.list(work_).has_value());
}

TEST_F(ListCommandsE2eTest, DeleteListQuestionCannotBeRewrittenByTheListName) {
  // Someone sharing the list named it so that, written raw, it would erase the
  // line and show a harmless question instead.
  const std::string name = "Old\x1b[2K\rDelete nothing?";
  const std::uint64_t id = server_.add_list(list_seed(name));
  auto terminal = run_on_terminal({"delete-list", std::to_string(id)});
  ASSERT_TRUE(terminal->wait_for("[y/N] "));
  const std::string shown = terminal->terminal_text();
  EXPECT_NE(shown.find("Delete the list \"Old\xEF\xBF\xBD[2K\xEF\xBF\xBD"
                       "Delete nothing?\"? Its 0 task(s) are kept without a list. [y/N] "),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
  EXPECT_EQ(shown.find('\r'), std::string::npos);
  terminal->send_line("y");
  const CliResult result = terminal->finish();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(printed(result).find("name")->as_string(), name);
}

}  // namespace
}  // namespace tavrin::e2e
