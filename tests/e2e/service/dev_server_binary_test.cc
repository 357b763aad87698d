/*
 * Starts the dev server binary as a separate process and drives the CLI against it. The server
 * must print its API address as the first line of standard output and accept tokens from both
 * --token and --token-file. It must serve until SIGTERM, then exit with status 0 and an empty
 * stderr. Bad arguments must be refused with a one-line message. start_server launches the binary
 * with the sandbox's environment, and first_line waits for that address.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/support/cli_sandbox.h"

namespace tavrin::e2e {
namespace {

// tavrin-dev-server running in the background, as the demo starts it.
RunningProcess start_server(const std::vector<std::string>& args, const CliSandbox& sandbox) {
  // argv[0] is the binary's path, fixed at build time.
  std::vector<std::string> argv{TAVRIN_DEV_SERVER_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunningProcess(argv, sandbox.environment());
}

// The first line of standard output, once it is complete.
std::string first_line(RunningProcess& server) {
  // Waits until a newline has arrived on stdout, so the substring below is a complete first line.
  server.wait_until(
      [](const CliResult& so_far) { return so_far.out.find('\n') != std::string::npos; });
  return server.so_far().out.substr(0, server.so_far().out.find('\n'));
}

TEST(DevServerBinary, PrintsItsAddressFirstAndServesUntilTerminated) {
  CliSandbox sandbox;
  // The file pads file-token with blank lines, spaces and CRLF; the later run with "file-token"
  // succeeding shows the server trims its lines.
  const auto token_file = sandbox.write_file("server-tokens", "\n  file-token \r\n");
  // --port 0 lets the system pick a free port, which is why the address is read back from the
  // output and matched against a pattern.
  RunningProcess server = start_server(
      {"--port", "0", "--token", "arg-token", "--token-file", token_file.string(), "--seed"},
      sandbox);
  const std::string api = first_line(server);
  ASSERT_TRUE(std::regex_match(api, std::regex(R"(http://127\.0\.0\.1:[0-9]+/api)"))) << api;

  sandbox.write_token("file-token");
  const CliResult lists = sandbox.run({"--server", api, "lists"});
  EXPECT_EQ(lists.status, 0) << lists;
  EXPECT_NE(lists.out.find("\"name\": \"Groceries\""), std::string::npos) << lists.out;
  // The second run uses the token given by --token, piped in and sent in the Token form. The
  // Groceries list and its Milk item are expected from --seed.
  const CliResult items = sandbox.run(
      {"--server", api, "--token-stdin", "--scheme", "token", "items", "--list", "Groceries"},
      {.stdin_text = "arg-token"});
  EXPECT_EQ(items.status, 0) << items;
  EXPECT_NE(items.out.find("\"title\": \"Milk\""), std::string::npos) << items.out;

  server.send_signal(SIGTERM);
  const CliResult ended = server.finish(std::chrono::seconds(10));
  EXPECT_EQ(ended.status, 0) << ended;
  EXPECT_EQ(ended.err, "");
  // After the exit, the same address must refuse the connection, so the CLI fails.
  EXPECT_EQ(sandbox.run({"--server", api, "lists"}).status, 1) << "the port is closed";
}

TEST(DevServerBinary, RefusesArgumentsItDoesNotKnow) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string first_line;
  };
  // Usage errors exit with 2 and an unreadable token file with 1. Only the first line of stderr is
  // compared.
  const Case cases[] = {
      {"port out of range", {"--port", "70000"}, 2, "tavrin-dev-server: --port takes 0 to 65535"},
      {"unknown option", {"--public"}, 2, "tavrin-dev-server: unexpected argument '--public'"},
      {"token file missing",
       {"--token-file", "/nonexistent/tokens"},
       1,
       "tavrin-dev-server: could not read /nonexistent/tokens"},
  };
  CliSandbox sandbox;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult result = start_server(c.args, sandbox).finish(std::chrono::seconds(10));
    EXPECT_EQ(result.status, c.status) << result;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.first_line);
  }
}

}  // namespace
}  // namespace tavrin::e2e
