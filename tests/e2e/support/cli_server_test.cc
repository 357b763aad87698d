/*
 * Runs the sandboxed tavrin-cli against the fixture's development server and reads back what the
 * server recorded. Every run goes through on_server, which puts "--server" and the server's API
 * base in front of the test's words before the sandbox adds the program path. SetUp must start the
 * server first, or the test stops there. The request helpers ask the server for its list on each
 * call, so they see every request made up to that moment.
 */
#include "e2e/support/cli_server_test.h"

#include "json/json_reader.h"

namespace tavrin::e2e {

void CliServerTest::SetUp() { ASSERT_TRUE(server_.start()); }

void CliServerTest::sign_in() {
  server_.add_token(kToken);
  sandbox_.write_token(kToken);
}

std::vector<std::string> CliServerTest::on_server(std::vector<std::string> args) const {
  // Inserting at the front keeps the test's own words last: {"lists"} becomes {"--server", base,
  // "lists"}.
  args.insert(args.begin(), {"--server", server_.api_base()});
  return args;
}

CliResult CliServerTest::run(std::vector<std::string> args, const RunOptions& options) const {
  return sandbox_.run(on_server(std::move(args)), options);
}

std::unique_ptr<TerminalSession> CliServerTest::run_on_terminal(
    std::vector<std::string> args) const {
  return sandbox_.run_on_terminal(on_server(std::move(args)));
}

std::vector<std::string> CliServerTest::requests() const {
  std::vector<std::string> seen;
  for (const auto& request : server_.requests())
    seen.push_back(request.method + " " + request.target);
  return seen;
}

std::vector<dev::RecordedRequest> CliServerTest::requests_to(const std::string& path) const {
  std::vector<dev::RecordedRequest> found;
  for (const auto& request : server_.requests()) {
    if (request.path() == path) found.push_back(request);
  }
  return found;
}

std::string CliServerTest::last_body() const {
  const auto all = server_.requests();
  // The placeholder makes a failing comparison readable instead of reading past an empty list.
  return all.empty() ? "(no request)" : all.back().body;
}

std::string error_line(const std::string& message) { return "tavrin-cli: " + message + "\n"; }

JsonValue printed(const CliResult& result) {
  EXPECT_TRUE(result.out.ends_with("\n")) << result.out;
  // Output that is not JSON becomes a string value carrying the raw text, so an expectation on it
  // fails showing what was printed.
  return parse_json(result.out).value_or(JsonValue("(not JSON) " + result.out));
}

}  // namespace tavrin::e2e
