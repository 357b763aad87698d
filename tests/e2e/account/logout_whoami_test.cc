/*
 * Checks logout and whoami end to end against the development site. Each case runs the CLI in a
 * sandbox and checks the exit status, printed JSON, standard error, the token file and the
 * requests the site recorded. Logout cases cover the site's revocation answers, a missing,
 * unreadable or separately named token file, an unreachable site and a refused server address.
 * Whoami cases cover the site's answers, refusals made before any request, a token taken from
 * standard input, and replies cut short by a raw server.
 */
#include <gtest/gtest.h>

#include <optional>

#include "dev_server.h"
#include "e2e/support/cli_sandbox.h"
#include "e2e/support/cli_server_test.h"
#include "json/json_reader.h"
#include "unit/service/raw_server.h"

namespace tavrin::e2e {
namespace {

// The JSON logout is expected to print; revoked is true only when the site confirmed.
JsonValue logout_result(bool revoked, const std::filesystem::path& token_file) {
  JsonValue result = JsonValue::object();
  result.set("revoked", revoked);
  result.set("signedOut", true);
  result.set("tokenFile", shown_path(token_file));
  return result;
}

// A loopback port where nothing listens: the site is unreachable.
std::string unreachable_api_base() {
  // Starting and then stopping a server leaves its address with nothing listening behind it.
  dev::DevServer gone;
  EXPECT_TRUE(gone.start());
  const std::string base = gone.api_base();
  gone.stop();
  return base;
}

using AccountTest = CliServerTest;

TEST_F(AccountTest, LogoutRevokesAtTheSiteAndDeletesTheFile) {
  struct Case {
    const char* name;
    std::string file_content;
    std::vector<std::string> options;
    bool site_knows_token;
    std::optional<dev::ScriptedAnswer> answer;
    bool revoked;
    std::string authorization;
  };
  // The file's content is trimmed, so "live-token\r\n" sends "Bearer live-token" and a blank file
  // sends just "Bearer". A scripted 204 counts as confirmed; a 500 or an unknown token does not.
  // --scheme token and --token-stdin change nothing, since the file's token is always sent as
  // Bearer.
  const Case cases[] = {
      {"site confirms", "live-token\r\n", {}, true, std::nullopt, true, "Bearer live-token"},
      {"site confirms with 204",
       "live-token",
       {},
       true,
       dev::ScriptedAnswer::text(204, ""),
       true,
       "Bearer live-token"},
      {"token already revoked", "old-token", {}, false, std::nullopt, false, "Bearer old-token"},
      {"site fails",
       "live-token",
       {},
       true,
       dev::ScriptedAnswer::text(500, "oops"),
       false,
       "Bearer live-token"},
      {"bearer form whatever the scheme",
       "live-token",
       {"--scheme", "token"},
       true,
       std::nullopt,
       true,
       "Bearer live-token"},
      {"standard input is not read",
       "live-token",
       {"--token-stdin"},
       true,
       std::nullopt,
       true,
       "Bearer live-token"},
      {"blank file still signs out", "  \n", {}, false, std::nullopt, false, "Bearer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    server_.clear_scripts();
    // The site is given live-token only for the cases that say so.
    if (c.site_knows_token) server_.add_token("live-token");
    if (c.answer) server_.script("POST", "/api/sign-out/", *c.answer);
    sandbox_.write_token(c.file_content);
    std::vector<std::string> args{"--server", server_.api_base()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("logout");
    // Standard input holds another token, which logout must not use.
    const CliResult result = sandbox_.run(args, {.stdin_text = "other-token\n"});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(printed(result), logout_result(c.revoked, sandbox_.token_file()));
    EXPECT_EQ(result.err, "");
    // In every case the file is gone, whatever the site answered.
    EXPECT_FALSE(std::filesystem::exists(sandbox_.token_file()));
    const auto sent = requests_to("/api/sign-out/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, "");
    // Header values lose their trailing blanks on the way.
    EXPECT_EQ(sent[0].header("Authorization").value_or("(none)"), c.authorization);
    // The token store is checked only when the site answered by itself; a scripted answer stands
    // in front of it.
    if (c.revoked && !c.answer) {
      EXPECT_FALSE(server_.has_token("live-token"));
    }
  }
}

TEST_F(AccountTest, LogoutWithoutATokenFileSendsNothing) {
  // Run twice, to show a missing file gives the same result on a repeat.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const CliResult result = sandbox_.run({"--server", server_.api_base(), "logout"});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(printed(result), logout_result(false, sandbox_.token_file()));
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(AccountTest, LogoutWithAnUnreachableSiteStillDeletesTheFile) {
  sandbox_.write_token("live-token");
  // Nothing listens at that address, yet logout still exits 0, reports no revocation and deletes
  // the file.
  const CliResult result = sandbox_.run({"--server", unreachable_api_base(), "logout"});
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_EQ(printed(result), logout_result(false, sandbox_.token_file()));
  EXPECT_FALSE(std::filesystem::exists(sandbox_.token_file()));
}

TEST_F(AccountTest, LogoutWithTokenFileOptionActsOnThatFileOnly) {
  server_.add_token("named-token");
  sandbox_.write_token("default-token");
  const auto named = sandbox_.write_file("named/token.txt", "named-token");
  const CliResult result =
      sandbox_.run({"--server", server_.api_base(), "--token-file", shown_path(named), "logout"});
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_EQ(printed(result), logout_result(true, named));
  EXPECT_FALSE(std::filesystem::exists(named));
  // The default file's token stays as written.
  EXPECT_EQ(read_file(sandbox_.token_file()), "default-token");
}

TEST_F(AccountTest, LogoutWithARefusedServerLeavesTheFile) {
  sandbox_.write_token("live-token");
  // The server address is refused before the token file is touched.
  const CliResult result = sandbox_.run({"--server", "http://example.com/api", "logout"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tavrin-cli: --server must use HTTPS or a local development address\n");
  EXPECT_EQ(read_file(sandbox_.token_file()), "live-token");
}

TEST_F(AccountTest, LogoutThatCannotReadTheFileSendsNothing) {
  // A folder where the token file should be: reading it fails, so nothing is sent or deleted.
  std::filesystem::create_directories(sandbox_.token_file() / "inner");
  const CliResult result = sandbox_.run({"--server", server_.api_base(), "logout"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.starts_with("tavrin-cli: could not read " +
                                     shown_path(sandbox_.token_file()) + ": "))
      << result;
  EXPECT_TRUE(requests_to("/api/sign-out/").empty());
}

TEST_F(AccountTest, WhoamiPrintsTheSiteAnswerOrItsRefusal) {
  struct Case {
    const char* name;
    std::optional<dev::ScriptedAnswer> answer;
    int status;
    std::string out;  // JSON text printed
    std::string err;
  };
  // A non-JSON success prints null and exits 0. A refusal prints the status and the body
  // re-serialized as JSON, or null when the body is not JSON.
  const Case cases[] = {
      {"account", std::nullopt, 0, R"({"email":"dev@example.com","username":"dev"})", ""},
      {"answer not JSON", dev::ScriptedAnswer::text(200, "fine"), 0, "null", ""},
      {"refused with detail",
       dev::ScriptedAnswer::json(401, R"({"detail":"Invalid token.","z":1})"), 1, "",
       "tavrin-cli: Morvane returned 401: {\"detail\":\"Invalid token.\",\"z\":1}\n"},
      {"refused without JSON", dev::ScriptedAnswer::text(502, "Bad Gateway"), 1, "",
       "tavrin-cli: Morvane returned 502: null\n"},
  };
  server_.add_token("live-token");
  // The newline after the token is dropped before the header is built, as the Authorization check
  // below shows.
  sandbox_.write_token("live-token\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    server_.clear_scripts();
    if (c.answer) server_.script("GET", "/api/whoami/", *c.answer);
    // The trailing slash on the API base still leads to /api/whoami/.
    const CliResult result = sandbox_.run({"--server", server_.api_base() + "/", "whoami"});
    EXPECT_EQ(result.status, c.status) << result;
    if (c.out.empty()) {
      EXPECT_EQ(result.out, "");
    } else {
      EXPECT_EQ(printed(result), *parse_json(c.out));
    }
    EXPECT_EQ(result.err, c.err);
    const auto sent = requests_to("/api/whoami/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer live-token");
  }
}

TEST_F(AccountTest, WhoamiWithAnUnknownTokenShowsTheWholeAnswer) {
  sandbox_.write_token("unknown-token");
  const CliResult result = sandbox_.run({"--server", server_.api_base(), "whoami"});
  EXPECT_EQ(result.status, 1);
  // Only the start is checked, because the rest is the site's own refusal body.
  EXPECT_TRUE(result.err.starts_with("tavrin-cli: Morvane returned 401: {")) << result;
}

TEST_F(AccountTest, WhoamiRefusesBeforeAskingTheSite) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  // The first case has both a token scheme and a refused server, yet the scheme message is
  // expected, so that check comes first. The server check comes before the signed-in check.
  const Case cases[] = {
      {"personal access token, even with a refused server",
       {"--server", "http://example.com", "--scheme", "token", "whoami"},
       "whoami asks the site, which knows sign-in tokens only; `lists` works with a personal "
       "access token"},
      {"refused server",
       {"--server", "http://example.com", "whoami"},
       "--server must use HTTPS or a local development address"},
      {"not signed in",
       {"--server", server_.api_base(), "whoami"},
       "not signed in: run `tavrin-cli login` first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult result = sandbox_.run(c.args);
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, "tavrin-cli: " + c.message + "\n");
  }
  // No case reaches the site.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(AccountTest, WhoamiTakesTheTokenFromStandardInput) {
  server_.add_token("piped-token");
  const CliResult result = sandbox_.run({"--server", server_.api_base(), "--token-stdin", "whoami"},
                                        {.stdin_text = "piped-token\n"});
  EXPECT_EQ(result.status, 0) << result;
  // The piped token is sent as Bearer without its newline.
  EXPECT_EQ(requests_to("/api/whoami/").at(0).header("Authorization"), "Bearer piped-token");
}

// A reply cut short is no answer, even with a success status: whoami fails
// instead of printing null.
TEST(WhoamiCutOff, AnAnswerCutShortFailsTheCommand) {
  using testing_support::RawServer;
  // Each reply promises more than it sends: either a Content-Length of 100 with fewer bytes after
  // it, or chunks with no final zero-size chunk.
  struct Case {
    const char* name;
    std::string reply;
    RawServer::Ending ending;
  } cases[] = {
      {"success cut off",
       "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"email\":", RawServer::Ending::kClose},
      {"refusal cut off", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 100\r\n\r\n{\"de",
       RawServer::Ending::kClose},
      {"chunks without the last",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n",
       RawServer::Ending::kReset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh sandbox, since this test has no fixture.
    CliSandbox sandbox;
    sandbox.write_token("dev-token");
    RawServer raw(c.reply, c.ending);
    const CliResult result = sandbox.run({"--server", raw.url("/api"), "whoami"});
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.out, "");
    // The same decoding error is expected whether the status line said success or refusal.
    EXPECT_EQ(result.err, "tavrin-cli: error decoding response body for url (" +
                              raw.url("/api/whoami/") + ")\n");
  }
}

}  // namespace
}  // namespace tavrin::e2e
