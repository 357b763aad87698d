/*
 * Checks the request trace the CLI writes to standard error when TAVRIN_DEBUG names http. There is
 * one line per HTTP exchange, redirect hops included, giving the method, full URL, status, body
 * size and time, and never the token or body text. lines_of splits stderr so each line can be
 * matched against its own pattern. The fixture signs in and adds a task whose title and notes
 * begin with "Quiet", so a trace that leaked a body would be caught.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/support/cli_server_test.h"

namespace tavrin::e2e {
namespace {

// Splits on '\n' without keeping the newlines; a final newline adds no empty last line, and empty
// text gives no lines. Example: "a\nb\n" gives {"a", "b"}, and "a\n\nb" gives {"a", "", "b"}.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class HttpTraceTest : public CliServerTest {
 protected:
  void SetUp() override {
    CliServerTest::SetUp();
    sign_in();
    server_.add_task({.title = "Quiet title", .notes = "Quiet notes"});
  }
};

TEST_F(HttpTraceTest, TracesEachExchangeAndRedirectHopWithoutTokenOrBody) {
  // Per the expected shapes: the task path answers 302, an intermediate /redirect/ path answers
  // 302 again, and the task path then answers 200 with a non-empty body, making three exchanges
  // and three trace lines.
  server_.script_redirects("GET", "/api/todos/1/", 2, "/api/todos/1/");
  sandbox_.set_env("TAVRIN_DEBUG", "http");
  const CliResult result = sandbox_.run(on_server({"item", "1"}));
  ASSERT_EQ(result.status, 0) << result;
  const auto lines = lines_of(result.err);
  // ASSERT on the count, so shapes[i] below stays in range.
  ASSERT_EQ(lines.size(), 3u) << result.err;
  const std::string port = std::to_string(server_.port());
  const std::string hop = R"(/redirect/\d+-1/)";
  const std::vector<std::string> shapes = {
      "http: GET http://127\\.0\\.0\\.1:" + port + "/api/todos/1/ -> 302, \\d+ bytes, \\d+ ms",
      "http: GET http://127\\.0\\.0\\.1:" + port + hop + " -> 302, \\d+ bytes, \\d+ ms",
      "http: GET http://127\\.0\\.0\\.1:" + port + "/api/todos/1/ -> 200, [1-9]\\d* bytes, \\d+ ms",
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_match(lines[i], std::regex(shapes[i]))) << lines[i];
  }
  // Neither the token nor any "Quiet" text from the task's body may appear in stderr.
  for (const std::string& secret : {std::string(kToken), std::string("Quiet")}) {
    EXPECT_EQ(result.err.find(secret), std::string::npos) << secret;
  }
  EXPECT_EQ(result.out.find(kToken), std::string::npos);
}

TEST_F(HttpTraceTest, ShowsTheQueryAndAFailedRequest) {
  // The variable is a comma-separated list in which http is found among other words. The single
  // trace line includes the query string.
  sandbox_.set_env("TAVRIN_DEBUG", "color,http");
  const CliResult listed = sandbox_.run(on_server({"items", "--open"}));
  ASSERT_EQ(listed.status, 0) << listed;
  EXPECT_TRUE(std::regex_match(
      listed.err, std::regex("http: GET http://127\\.0\\.0\\.1:\\d+/api/todos/\\?completed=false "
                             "-> 200, \\d+ bytes, \\d+ ms\n")))
      << listed.err;

  // no_answer closes the connection without a reply, so the trace line reads "failed (...)" and is
  // followed by the usual error line.
  server_.script("GET", "/api/todos/1/", dev::ScriptedAnswer::no_answer());
  const CliResult failed = sandbox_.run(on_server({"item", "1"}));
  EXPECT_EQ(failed.status, 1);
  const std::string url = server_.api_base() + "/todos/1/";
  EXPECT_TRUE(failed.err.starts_with("http: GET " + url + " -> failed (")) << failed.err;
  EXPECT_TRUE(
      failed.err.ends_with("\n" + error_line("error sending request for url (" + url + ")")))
      << failed.err;
}

// Without the variable (or with other words in it) standard error is as it
// always was: nothing on success, the one error line on failure.
TEST_F(HttpTraceTest, WithoutTheVariableNothingIsTraced) {
  // "https,httpx" shows that words are matched whole, not by prefix.
  struct Case {
    const char* name;
    std::optional<std::string> debug;
  } cases[] = {{"unset", std::nullopt}, {"other words", "https,httpx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set only in the second case. The unset case must therefore run first, before the variable is
    // in the sandbox's environment.
    if (c.debug) sandbox_.set_env("TAVRIN_DEBUG", *c.debug);
    const CliResult shown = sandbox_.run(on_server({"item", "1"}));
    EXPECT_EQ(shown.status, 0) << shown;
    EXPECT_EQ(shown.err, "");
    const CliResult missing = sandbox_.run(on_server({"item", "99"}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, error_line("Tavrin returned 404: Not found."));
  }
}

}  // namespace
}  // namespace tavrin::e2e
