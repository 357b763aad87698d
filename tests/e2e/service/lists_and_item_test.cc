/*
 * Checks the lists and item commands against the dev server. The JSON answer is printed in pretty
 * form with sorted keys and numbers kept as written. Service and connection errors become one line
 * on stderr, with nothing on stdout. The tests also pin the redirect limit, the exit status when
 * stdout is closed, and the single line printed when the answer outgrows the child's address-space
 * limit. The fixture signs in first, so every run is authorized and requests() shows exactly what
 * each command sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/cli_server_test.h"
#include "json/json_reader.h"

namespace tavrin::e2e {
namespace {

using Requests = std::vector<std::string>;

class ListsAndItemTest : public CliServerTest {
 protected:
  void SetUp() override {
    CliServerTest::SetUp();
    sign_in();
  }
};

TEST_F(ListsAndItemTest, ListsPrintsTheServiceAnswerUnchangedInPrettyForm) {
  server_.script("GET", "/api/categories/",
                 dev::ScriptedAnswer::json(
                     200, R"( [{"name":"Caf\u00e9 \"list\"","id":18446744073709551615,)"
                          R"("todo_count":0,"parent":null,"Zeta":[],"color":"#a1b2c3",)"
                          R"("extra":{"depth":1.5,"tags":["a\tb"],"none":{}}}, 12.0] )"));
  const CliResult result = sandbox_.run(on_server({"lists"}));
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "[\n"
            "  {\n"
            "    \"Zeta\": [],\n"
            "    \"color\": \"#a1b2c3\",\n"
            "    \"extra\": {\n"
            "      \"depth\": 1.5,\n"
            "      \"none\": {},\n"
            "      \"tags\": [\n"
            "        \"a\\tb\"\n"
            "      ]\n"
            "    },\n"
            "    \"id\": 18446744073709551615,\n"
            "    \"name\": \"Caf\xC3\xA9 \\\"list\\\"\",\n"
            "    \"parent\": null,\n"
            "    \"todo_count\": 0\n"
            "  },\n"
            "  12.0\n"
            "]\n");
  EXPECT_EQ(requests(), Requests{"GET /api/categories/"});
}

TEST_F(ListsAndItemTest, ListsShowsNestedListsWithTheirParent) {
  // add_list returns the new list's id, used as the nested list's parent and as the task's
  // category.
  const auto work = server_.add_list({.name = "Work"});
  server_.add_list({.name = "Launch", .parent = work});
  server_.add_task({.title = "Report", .category = work});
  const CliResult result = sandbox_.run(on_server({"lists"}));
  ASSERT_EQ(result.status, 0) << result;
  EXPECT_EQ(parse_json(result.out), server_.lists());
  // Both lists, the nested one included, come back in the one top-level array.
  EXPECT_EQ(server_.lists().as_array().size(), 2u);
}

TEST_F(ListsAndItemTest, ItemAsksForTheOneTaskAndPrintsItWithItsDetails) {
  // Six tasks first, so the seventh gets id 7, as the ASSERT below checks.
  for (int i = 1; i < 7; ++i) server_.add_task({.title = "Task " + std::to_string(i)});
  JsonValue attachment = JsonValue::object();
  attachment.set("name", "plan.pdf");
  JsonValue attachments = JsonValue::array();
  attachments.push_back(attachment);
  const auto id = server_.add_task(
      {.title = "Seventh", .notes = "Bring the plan.", .attachments = attachments});
  ASSERT_EQ(id, 7u);
  const CliResult result = sandbox_.run(on_server({"item", "7"}));
  ASSERT_EQ(result.status, 0) << result;
  EXPECT_EQ(requests(), Requests{"GET /api/todos/7/"});
  EXPECT_EQ(parse_json(result.out), server_.task(7));
  EXPECT_EQ(parse_json(result.out)->find("attachments")->as_array().size(), 1u);
}

// Every failure for item 7 must give status 1, an empty stdout, one error line and exactly one
// request. A "detail" is shown as is. For field errors, fields are sorted and only each one's
// first message is kept ("past" is dropped), joined with "; ". An empty body shows as null and a
// non-JSON body as a quoted string. Control characters other than line feed and tab each become
// the Unicode replacement character.
TEST_F(ListsAndItemTest, ItemFailureIsOneLineAndNothingOnStandardOutput) {
  struct Case {
    const char* name;
    std::optional<dev::ScriptedAnswer> answer;  // none: the service's own answer
    std::string message;
  };
  const std::string url = server_.api_base() + "/todos/7/";
  const Case cases[] = {
      {"unknown task", std::nullopt, "Tavrin returned 404: Not found."},
      {"field messages",
       dev::ScriptedAnswer::json(400, R"({"title":["too long"],"due_date":["bad date","past"]})"),
       "Tavrin returned 400: due_date: bad date; title: too long"},
      {"empty body", dev::ScriptedAnswer::text(502, ""), "Tavrin returned 502: null"},
      {"body that is not JSON", dev::ScriptedAnswer::text(502, "Bad Gateway"),
       "Tavrin returned 502: \"Bad Gateway\""},
      {"control characters in the detail",
       dev::ScriptedAnswer::json(404, R"({"detail":"a\u001b]0;owned\u0007b\u001b[2Jc\rd\u009be"})"),
       "Tavrin returned 404: a\xEF\xBF\xBD]0;owned\xEF\xBF\xBD"
       "b\xEF\xBF\xBD[2Jc\xEF\xBF\xBD"
       "d\xEF\xBF\xBD"
       "e"},
      {"line feed and tab in the detail",
       dev::ScriptedAnswer::json(404, R"({"detail":"one\n\ttwo"})"),
       "Tavrin returned 404: one\n\ttwo"},
      {"connection closed without an answer", dev::ScriptedAnswer::no_answer(),
       "error sending request for url (" + url + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    // A scripted answer replaces the service's own answer for this path. The one unscripted case
    // comes first, before any script is set, so it gets the real 404.
    if (c.answer) server_.script("GET", "/api/todos/7/", *c.answer);
    const CliResult result = sandbox_.run(on_server({"item", "7"}));
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, error_line(c.message));
    EXPECT_EQ(requests(), Requests{"GET /api/todos/7/"});
  }
}

// With 10 scripted redirects the run makes 11 requests and succeeds. With 11, the CLI refuses the
// 11th redirect it is sent, so again 11 requests reach the server and the run fails.
TEST_F(ListsAndItemTest, RedirectsAreFollowedUpToTen) {
  const auto id = server_.add_task({.title = "Far away"});
  const std::string path = "/api/todos/" + std::to_string(id) + "/";

  server_.script_redirects("GET", path, 10, path);
  const CliResult followed = sandbox_.run(on_server({"item", std::to_string(id)}));
  EXPECT_EQ(followed.status, 0) << followed;
  EXPECT_EQ(parse_json(followed.out), server_.task(id));
  EXPECT_EQ(server_.requests().size(), 11u);

  // Cleared so the second count covers only the refused run.
  server_.clear_requests();
  server_.script_redirects("GET", path, 11, path);
  const CliResult refused = sandbox_.run(on_server({"item", std::to_string(id)}));
  EXPECT_EQ(refused.status, 1) << refused;
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(
      refused.err.starts_with("tavrin-cli: error following redirect for url (http://127.0.0.1:"))
      << refused;
  EXPECT_EQ(server_.requests().size(), 11u);
}

// Both the path that prints a parsed value and the path that streams the answer's text must end
// with status 101 and "failed printing to stdout". The request is still made once in each case.
TEST_F(ListsAndItemTest, ClosedStandardOutputEndsTheRunWithStatus101) {
  // lists prints a value; items prints the answer's text as it reads it.
  struct Case {
    std::vector<std::string> args;
    std::string request;
  };
  const Case cases[] = {
      {{"lists"}, "GET /api/categories/"},
      {{"items"}, "GET /api/todos/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    server_.clear_requests();
    const CliResult result = sandbox_.run(on_server(c.args), {.stdout_closed = true});
    EXPECT_EQ(result.status, 101) << result;
    EXPECT_TRUE(result.err.starts_with("failed printing to stdout: ")) << result;
    // A closed pipe is EPIPE on Linux; Windows has codes of its own for it.
    if (!tavrin_cli_is_windows()) {
      // Error 32 is EPIPE, the code Linux gives for a write to a closed pipe.
      EXPECT_NE(result.err.find("(os error 32)"), std::string::npos) << result;
    }
    EXPECT_EQ(requests(), Requests{c.request});
  }
}

TEST_F(ListsAndItemTest, AnAnswerTooLargeForMemoryEndsTheRunWithOneLine) {
  if (tavrin_cli_is_windows() || tavrin_cli_is_sanitized()) {
    GTEST_SKIP() << "the address-space limit is a Linux one, and the sanitizers keep their own";
  }
  // 48 MB of empty arrays: some 16 million values, far more than 384 MB holds.
  std::string answer = "[";
  // 16,000,000 "[]," entries of 3 bytes each make 48,000,000 bytes, and the final "[]]" brings the
  // total to 16,000,001 inner arrays.
  for (int i = 0; i < 16'000'000; ++i) answer += "[],";
  answer += "[]]";
  server_.script("GET", "/api/categories/", dev::ScriptedAnswer::json(200, std::move(answer)));
  const CliResult result =
      sandbox_.run(on_server({"lists"}), {.address_space_limit = 384ull << 20});
  EXPECT_EQ(result.status, 1) << result;
  EXPECT_EQ(result.out, "");
  // Running out of memory must end the run with this single line and status 1, not with a signal.
  EXPECT_EQ(result.err, error_line("out of memory"));
}

}  // namespace
}  // namespace tavrin::e2e
