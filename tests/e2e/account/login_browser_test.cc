// Sign-in with a real browser: login starts headless Chromium through
// $BROWSER, the development site approves at once, and Chromium follows the
// redirect to the loopback callback and shows the listener's page.

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "dev_server.h"
#include "e2e/account/login_run.h"
#include "e2e/support/cli_sandbox.h"
#include "json/json_reader.h"

namespace tavrin::e2e {
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";

std::string read_if_there(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes a $BROWSER wrapper that runs Chromium headless in a fresh profile,
// saves the DOM of the page it ends on, and notes its process group.
std::filesystem::path write_browser_wrapper(const CliSandbox& sandbox) {
  const auto dir = sandbox.root();
  const std::string script =
      "#!/bin/sh\n"
      "echo $$ > '" +
      (dir / "browser.pid").string() +
      "'\n"
      "exec " +
      kChromium +
      " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
      " --disable-background-networking --disable-component-update --disable-sync"
      // Nothing but loopback is ever looked up.
      " '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'"
      " --user-data-dir='" +
      (dir / "profile").string() +
      "'"
      " --dump-dom \"$1\" > '" +
      (dir / "dom.html").string() + "' 2> '" + (dir / "browser.log").string() + "'\n";
  const auto path = sandbox.write_file("browser.sh", script);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// Ends the browser and everything it started (one process group of its own).
void stop_browser(const CliSandbox& sandbox) {
  std::ifstream pid_text(sandbox.root() / "browser.pid");
  pid_t group = 0;
  if (pid_text >> group && group > 1) ::kill(-group, SIGKILL);
}

TEST(LoginWithBrowser, ChromiumFollowsTheSignInAndShowsSignedIn) {
  if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << "Chromium is not installed";
  dev::DevServer server;
  ASSERT_TRUE(server.start());
  server.set_auto_approve(true);
  CliSandbox sandbox;
  sandbox.set_env("BROWSER", write_browser_wrapper(sandbox).string());

  LoginRun run(sandbox, {"--server", server.api_base(), "login"});
  const std::string address = run.sign_in_address();
  const CliResult result = run.finish(std::chrono::seconds(60));

  std::string dom;
  const auto dom_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (dom.find("</html>") == std::string::npos &&
         std::chrono::steady_clock::now() < dom_deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    dom = read_if_there(sandbox.root() / "dom.html");
  }
  stop_browser(sandbox);

  EXPECT_EQ(result.status, 0) << result << "\nbrowser log:\n"
                              << read_if_there(sandbox.root() / "browser.log");
  EXPECT_EQ(result.err, "Approve Tavrin CLI in your browser:\n  " + address + "\n");
  const auto printed = parse_json(result.out);
  ASSERT_TRUE(printed && printed->is_object()) << result.out;
  EXPECT_EQ(*printed->find("signedIn"), JsonValue(true));
  EXPECT_TRUE(server.has_token(read_file(sandbox.token_file())));
  EXPECT_NE(dom.find("<h1>You are signed in</h1>"), std::string::npos) << dom;
}

}  // namespace
}  // namespace tavrin::e2e
