#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/support/child_process.h"
#include "e2e/support/cli_sandbox.h"

namespace tavrin::e2e {
namespace {

// tavrin-dev-server running in the background, as the demo starts it.
class ServerProcess {
 public:
  ServerProcess(const std::vector<std::string>& args, const CliSandbox& sandbox) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe failed";
      return;
    }
    const int dev_null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::vector<std::string> argv{TAVRIN_DEV_SERVER_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = detail::start_child(argv, sandbox.environment(), {dev_null, out[1], err[1], false});
    ::close(dev_null);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }

  ~ServerProcess() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      CliResult ignored;
      detail::reap_child(pid_, std::chrono::steady_clock::now() + std::chrono::seconds(5), ignored);
    }
    for (int fd : {out_, err_}) {
      if (fd >= 0) ::close(fd);
    }
  }

  // The first line of standard output, once it is complete.
  std::string first_line() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (result_.out.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && out_ >= 0) {
      pollfd fd{out_, POLLIN, 0};
      if (::poll(&fd, 1, detail::poll_timeout(deadline)) <= 0) continue;
      char buffer[512];
      const ssize_t got = ::read(out_, buffer, sizeof buffer);
      if (got <= 0) break;
      result_.out.append(buffer, static_cast<std::size_t>(got));
    }
    return result_.out.substr(0, result_.out.find('\n'));
  }

  // Sends `signal_number` and waits for the end.
  CliResult end_with(int signal_number) {
    if (signal_number != 0) ::kill(pid_, signal_number);
    detail::reap_child(pid_, std::chrono::steady_clock::now() + std::chrono::seconds(10), result_);
    ended_ = true;
    char buffer[512];
    for (ssize_t got; (got = ::read(err_, buffer, sizeof buffer)) > 0;) {
      result_.err.append(buffer, static_cast<std::size_t>(got));
    }
    return result_;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool ended_ = false;
  CliResult result_;
};

TEST(DevServerBinary, PrintsItsAddressFirstAndServesUntilTerminated) {
  CliSandbox sandbox;
  const auto token_file = sandbox.write_file("server-tokens", "\n  file-token \r\n");
  ServerProcess server(
      {"--port", "0", "--token", "arg-token", "--token-file", token_file.string(), "--seed"},
      sandbox);
  const std::string api = server.first_line();
  ASSERT_TRUE(std::regex_match(api, std::regex(R"(http://127\.0\.0\.1:[0-9]+/api)"))) << api;

  sandbox.write_token("file-token");
  const CliResult lists = sandbox.run({"--server", api, "lists"});
  EXPECT_EQ(lists.status, 0) << lists;
  EXPECT_NE(lists.out.find("\"name\": \"Groceries\""), std::string::npos) << lists.out;
  const CliResult items = sandbox.run(
      {"--server", api, "--token-stdin", "--scheme", "token", "items", "--list", "Groceries"},
      {.stdin_text = "arg-token"});
  EXPECT_EQ(items.status, 0) << items;
  EXPECT_NE(items.out.find("\"title\": \"Milk\""), std::string::npos) << items.out;

  const CliResult ended = server.end_with(SIGTERM);
  EXPECT_EQ(ended.status, 0) << ended;
  EXPECT_EQ(ended.err, "");
  EXPECT_EQ(sandbox.run({"--server", api, "lists"}).status, 1) << "the port is closed";
}

TEST(DevServerBinary, RefusesArgumentsItDoesNotKnow) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string first_line;
  };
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
    ServerProcess server(c.args, sandbox);
    const CliResult result = server.end_with(0);
    EXPECT_EQ(result.status, c.status) << result;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.first_line);
  }
}

}  // namespace
}  // namespace tavrin::e2e
