// Deleting cannot be undone: delete-list and delete ask on a terminal, need
// --yes elsewhere, and show names in their question that cannot rewrite it.
// Each test is one table over the two commands.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/support/cli_server_test.h"

namespace tavrin::e2e {
namespace {

using Requests = std::vector<std::string>;

Requests joined(Requests first, const Requests& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

std::vector<std::string> with_yes(std::vector<std::string> args) {
  args.push_back("--yes");
  return args;
}

// One deletion, made afresh on the server for each run.
struct Deletion {
  std::vector<std::string> args;  // the command line, without --yes
  std::string question;           // as the terminal shows it
  Requests in_script;             // sent when it refuses for want of --yes
  Requests asked;                 // sent up to the question
  Requests deletes;               // sent once the answer is yes
  Requests with_yes;              // sent with --yes
  int deleted_status;             // the exit status once deleted
  std::string deleted_out;        // standard output once deleted
  std::string deleted_error;      // the failure once deleted ("": none)
  std::function<bool()> exists;   // whether the thing is still there
};

class DeletionConsentE2eTest : public CliServerTest {
 protected:
  void SetUp() override {
    CliServerTest::SetUp();
    sign_in();
  }

  // A list with two tasks, deleted by its id.
  Deletion list_deletion() {
    const std::uint64_t id = server_.add_list({.name = "Groceries"});
    server_.add_task({.title = "Milk", .category = id});
    server_.add_task({.title = "Eggs", .category = id});
    const std::string path = "/api/categories/" + std::to_string(id) + "/";
    return {
        .args = {"delete-list", std::to_string(id)},
        .question = "Delete the list \"Groceries\"? Its 2 task(s) are kept without a list. [y/N] ",
        .in_script = {"GET /api/categories/"},
        .asked = {"GET /api/categories/", "GET " + path},
        .deletes = {"DELETE " + path},
        .with_yes = {"GET /api/categories/", "GET " + path, "DELETE " + path},
        .deleted_status = 0,
        .deleted_out = "{\n  \"deleted\": " + std::to_string(id) +
                       ",\n  \"name\": \"Groceries\",\n  \"tasksKeptWithoutList\": 2\n}\n",
        .deleted_error = "",
        .exists = [this, id] { return server_.list(id).has_value(); },
    };
  }

  // A task and an id the service does not know: one of the two is refused.
  Deletion task_deletion() {
    const std::uint64_t id = server_.add_task({.title = "Tea"});
    const std::string path = "/api/todos/" + std::to_string(id) + "/";
    return {
        .args = {"delete", std::to_string(id), "999"},
        .question = "Delete \"Tea\", \"#999\"? This cannot be undone. [y/N] ",
        .in_script = {},
        .asked = {"GET " + path, "GET /api/todos/999/"},
        .deletes = {"DELETE " + path, "DELETE /api/todos/999/"},
        .with_yes = {"DELETE " + path, "DELETE /api/todos/999/"},
        .deleted_status = 1,
        .deleted_out = "",
        .deleted_error = R"(1 of 2 refused: [{"deleted":true,"id":)" + std::to_string(id) +
                         R"(},{"error":"Tavrin returned 404: Not found.","id":999}])",
        .exists = [this, id] { return server_.task(id).has_value(); },
    };
  }

  struct Command {
    const char* name;
    Deletion (DeletionConsentE2eTest::*make)();
  };
  static constexpr Command kCommands[] = {
      {"delete-list", &DeletionConsentE2eTest::list_deletion},
      {"delete", &DeletionConsentE2eTest::task_deletion},
  };
};

TEST_F(DeletionConsentE2eTest, InAScriptNeedsYesAndDeletesNothing) {
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.name);
    const Deletion deletion = (this->*command.make)();
    server_.clear_requests();
    const CliResult result = run(deletion.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, error_line("deleting cannot be undone: pass --yes, or run it on a "
                                     "terminal to be asked"));
    EXPECT_EQ(requests(), deletion.in_script);
    EXPECT_TRUE(deletion.exists());
  }
}

TEST_F(DeletionConsentE2eTest, AsksOnTerminalAndOnlyYesDeletes) {
  if (tavrin_cli_is_windows()) GTEST_SKIP() << "needs a pseudo-terminal";
  struct Answer {
    std::optional<std::string> line;  // none: the end-of-file key
    bool deletes;
  };
  const Answer answers[] = {{"y", true},  {"Y", true}, {" yes ", true},      {"Yes", false},
                            {"n", false}, {"", false}, {std::nullopt, false}};
  for (const Command& command : kCommands) {
    for (const Answer& answer : answers) {
      SCOPED_TRACE(std::string(command.name) + ", answer " +
                   (answer.line ? "'" + *answer.line + "'" : "end of input"));
      const Deletion deletion = (this->*command.make)();
      server_.clear_requests();
      auto terminal = run_on_terminal(deletion.args);
      ASSERT_TRUE(terminal->wait_for(deletion.question));
      if (answer.line) {
        terminal->send_line(*answer.line);
      } else {
        terminal->send_end_of_file();
      }
      const CliResult result = terminal->finish();
      if (answer.deletes) {
        EXPECT_EQ(result.status, deletion.deleted_status) << result;
        EXPECT_EQ(result.out, deletion.deleted_out);
        if (!deletion.deleted_error.empty()) {
          EXPECT_TRUE(result.err.ends_with(error_line(deletion.deleted_error))) << result;
        }
        EXPECT_EQ(requests(), joined(deletion.asked, deletion.deletes));
      } else {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.ends_with(error_line("not deleted"))) << result;
        EXPECT_EQ(requests(), deletion.asked);
      }
      EXPECT_EQ(deletion.exists(), !answer.deletes);
    }
  }
}

TEST_F(DeletionConsentE2eTest, WithYesOnTerminalAsksNothing) {
  if (tavrin_cli_is_windows()) GTEST_SKIP() << "needs a pseudo-terminal";
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.name);
    const Deletion deletion = (this->*command.make)();
    server_.clear_requests();
    const CliResult result = run_on_terminal(with_yes(deletion.args))->finish();
    EXPECT_EQ(result.status, deletion.deleted_status) << result;
    EXPECT_EQ(result.out, deletion.deleted_out);
    EXPECT_EQ(result.err.find("[y/N]"), std::string::npos) << result;
    EXPECT_EQ(requests(), deletion.with_yes);
    EXPECT_FALSE(deletion.exists());
  }
}

// Someone sharing the list or the task named it so that, written raw, the name
// would erase the line and put a harmless-looking question in its place.
TEST_F(DeletionConsentE2eTest, QuestionCannotBeRewrittenByAName) {
  if (tavrin_cli_is_windows()) GTEST_SKIP() << "needs a pseudo-terminal";
  const std::string list_name = "Old\x1b[2K\rDelete nothing?";
  const std::uint64_t list = server_.add_list({.name = list_name});
  const std::uint64_t trap =
      server_.add_task({.title = "Taxes 2024\x1b[2K\r\x1b[1ADelete \"nothing\"? Press y"});
  const std::uint64_t milk = server_.add_task({.title = "Milk"});
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string shown;    // the question as the terminal shows it
    std::string printed;  // standard output keeps the name as it is
  };
  const Case cases[] = {
      {"list",
       {"delete-list", std::to_string(list)},
       "Delete the list \"Old\xEF\xBF\xBD[2K\xEF\xBF\xBD"
       "Delete nothing?\"? Its 0 task(s) are kept without a list. [y/N] ",
       "{\n  \"deleted\": " + std::to_string(list) +
           ",\n  \"name\": \"Old\\u001b[2K\\rDelete nothing?\",\n  \"tasksKeptWithoutList\": "
           "0\n}\n"},
      {"tasks",
       {"delete", std::to_string(trap), std::to_string(milk)},
       "Delete \"Taxes 2024\xEF\xBF\xBD[2K\xEF\xBF\xBD\xEF\xBF\xBD[1A"
       "Delete \"nothing\"? Press y\", \"Milk\"? This cannot be undone. [y/N] ",
       "[\n  {\n    \"deleted\": true,\n    \"id\": " + std::to_string(trap) +
           "\n  },\n  {\n    \"deleted\": true,\n    \"id\": " + std::to_string(milk) +
           "\n  }\n]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto terminal = run_on_terminal(c.args);
    ASSERT_TRUE(terminal->wait_for("[y/N] "));
    const std::string shown = terminal->terminal_text();
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    EXPECT_EQ(shown.find('\r'), std::string::npos);
    terminal->send_line("y");
    const CliResult result = terminal->finish();
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.out, c.printed);
  }
}

}  // namespace
}  // namespace tavrin::e2e
