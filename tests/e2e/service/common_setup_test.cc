/*
 * Runs the CLI's `lists` command against a local dev server to pin down what every command settles
 * before and while it talks to the service. It covers which server addresses are accepted, how a
 * token is found (saved file, named file or standard input), and how the token and address end up
 * in the request. Each test is a table of cases run in one loop under SCOPED_TRACE. The cases
 * share the fixture's server and sandbox, so each case first resets the state it depends on: the
 * saved token file or the server's recorded requests. Tests that expect a refusal end by checking
 * that the server recorded no request at all.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/support/cli_server_test.h"

namespace tavrin::e2e {
namespace {

using Requests = std::vector<std::string>;

// Fixture whose server also accepts kToken, so a run with that token saved is authorized unless a
// case changes the token.
class CommonSetupTest : public CliServerTest {
 protected:
  void SetUp() override {
    CliServerTest::SetUp();
    // Every test here relies on kToken being known; the form test adds its other tokens itself.
    server_.add_token(kToken);
  }
};

TEST_F(CommonSetupTest, RefusedServerEndsTheRunBeforeTheTokenIsRead) {
  struct Case {
    const char* name;
    std::string server;
    bool with_token;
  };
  const Case cases[] = {
      {"plain http elsewhere", "http://example.com/api", true},
      {"plain http on another loopback address",
       "http://127.0.0.2:" + std::to_string(server_.port()) + "/api", true},
      {"upper-case scheme", "HTTPS://example.com/api", true},
      {"slashes only", "///", true},
      // The server is checked first, so a missing token is not what is reported.
      {"no token either", "http://example.com/api", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    // The token saved by an earlier case is removed first, so the "no token either" case really
    // runs without one; the error_code overload does not throw when there is no file to remove.
    std::filesystem::remove(sandbox_.token_file(), ignored);
    if (c.with_token) sandbox_.write_token(kToken);
    // No on_server here, because the case's own --server is the value under test.
    const CliResult result = sandbox_.run({"--server", c.server, "lists"});
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, error_line("--server must use HTTPS or a local development address"));
  }
  // Checked once after the loop: none of the runs may have reached the server.
  EXPECT_EQ(requests(), Requests{});
}

// Each way of failing to get a usable token ends the run with status 1 and its own one-line
// message, before any request is sent.
TEST_F(CommonSetupTest, TokenThatCannotBeHadEndsTheRunBeforeAnyRequest) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    RunOptions options;
    std::string message;
  };
  // An absolute path under the sandbox root that is never created, so reading it fails with "No
  // such file or directory".
  const std::string named = (sandbox_.root() / "no-such-token").string();
  // The blank file holds only space, CR, LF and tab, so it shows that the token is trimmed before
  // it is checked for emptiness; the closed-input case depends on stdin_closed leaving descriptor
  // 0 closed in the child.
  const Case cases[] = {
      {"no token file yet", {"lists"}, {}, "not signed in: run `tavrin-cli login` first"},
      {"named token file missing",
       {"--token-file", named, "lists"},
       {},
       "could not read " + named + ": No such file or directory (os error 2)"},
      {"empty standard input",
       {"--token-stdin", "lists"},
       {.stdin_text = ""},
       "the token was empty"},
      {"blank token file",
       {"--token-file", sandbox_.write_file("blank", " \r\n\t").string(), "lists"},
       {},
       "the token was empty"},
      {"standard input not UTF-8",
       {"--token-stdin", "lists"},
       {.stdin_text = "\xff\xfe"},
       "stream did not contain valid UTF-8"},
      {"standard input closed",
       {"--token-stdin", "lists"},
       {.stdin_closed = true},
       "Bad file descriptor (os error 9)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // on_server supplies the dev server's address, so only the token source differs between cases.
    const CliResult result = sandbox_.run(on_server(c.args), c.options);
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, error_line(c.message));
  }
  EXPECT_EQ(requests(), Requests{});
}

// Token sources over 64 KiB are refused by size. The /dev/zero cases never reach an end, so they
// also show that reading stops at the limit instead of running to the end of the source.
TEST_F(CommonSetupTest, TokenSourceLargerThanTheLimitIsRefusedBeforeAnyRequest) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    RunOptions options;
    std::string message;
  };
  // 64 * 1024 + 1 = 65537 bytes, one byte past the limit.
  const auto just_over = sandbox_.write_file("just-over", std::string(64 * 1024 + 1, 'a'));
  std::vector<Case> cases = {
      {"token file one byte over",
       {"--token-file", shown_path(just_over), "lists"},
       {},
       shown_path(just_over) + " is larger than 64 KiB, too large for a token"},
      {"endless standard input",
       {"--token-stdin", "lists"},
       {.stdin_file = "/dev/zero"},
       "standard input is larger than 64 KiB, too large for a token"},
  };
  // Wine has no /dev/zero under that name.
  if (!tavrin_cli_is_windows()) {
    // Added only when the CLI is not the .exe run under Wine.
    cases.push_back({"endless token file",
                     {"--token-file", "/dev/zero", "lists"},
                     {},
                     "/dev/zero is larger than 64 KiB, too large for a token"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult result = sandbox_.run(on_server(c.args), c.options);
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, error_line(c.message));
  }
  EXPECT_EQ(requests(), Requests{});
}

// Checks the Authorization header for each token source and scheme: "Bearer" by default and
// "Token" with --scheme token. A named file or standard input takes precedence over the saved
// file. The saved "  dev-token\r\n" arriving as "dev-token" shows that surrounding whitespace is
// trimmed.
TEST_F(CommonSetupTest, TokenReachesTheServiceInTheChosenForm) {
  struct Case {
    const char* name;
    std::optional<std::string> token_file;  // the default token file's content
    std::vector<std::string> options;       // before the command
    std::optional<std::string> stdin_text;
    std::string authorization;
  };
  // The named and piped tokens are registered so that every case is authorized and exactly one
  // request is recorded.
  const std::string named = sandbox_.write_file("named/token.txt", "named-token\n").string();
  server_.add_token("named-token");
  server_.add_token("piped-token");
  const Case cases[] = {
      {"saved token, trimmed", "  dev-token\r\n", {}, std::nullopt, "Bearer dev-token"},
      {"personal access token form",
       "dev-token",
       {"--scheme", "token"},
       std::nullopt,
       "Token dev-token"},
      {"named file wins over the saved one",
       "other",
       {"--token-file", named},
       std::nullopt,
       "Bearer named-token"},
      {"piped token", std::nullopt, {"--token-stdin"}, "piped-token\n", "Bearer piped-token"},
      {"piped token sent as a personal access token",
       std::nullopt,
       {"--token-stdin", "--scheme", "token"},
       "piped-token",
       "Token piped-token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both resets are per case: the recorded requests so the single-request assertion sees only
    // this run, and the saved token so the piped cases run without one.
    server_.clear_requests();
    std::error_code ignored;
    std::filesystem::remove(sandbox_.token_file(), ignored);
    if (c.token_file) sandbox_.write_token(*c.token_file);
    std::vector<std::string> args = c.options;
    args.push_back("lists");
    // stdin_text stays nullopt for the file-based cases.
    const CliResult result = sandbox_.run(on_server(args), {.stdin_text = c.stdin_text});
    EXPECT_EQ(result.status, 0) << result;
    const auto sent = server_.requests();
    // ASSERT rather than EXPECT, so sent[0] below is never read from an empty list.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].target, "/api/categories/");
    EXPECT_EQ(sent[0].header("Authorization"), c.authorization);
    EXPECT_EQ(sent[0].header("Accept"), "*/*");
    // The request carries no User-Agent header at all.
    EXPECT_EQ(sent[0].header("User-Agent"), std::nullopt);
  }
}

// The CLI itself cannot tell a valid token from a stale one; it sends it, and the server's 401
// detail becomes the one error line.
TEST_F(CommonSetupTest, TokenTheServiceDoesNotKnowIsRefusedByIt) {
  sandbox_.write_token("stale-token");
  const CliResult result = sandbox_.run(on_server({"lists"}));
  EXPECT_EQ(result.status, 1) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, error_line("Tavrin returned 401: Invalid token."));
}

// Surrounding blanks and trailing slashes are stripped, and the name localhost counts as a local
// address. The command's path is appended to whatever base remains, so without /api the request
// goes to /categories/. The dev server answers that with 404, which is why only that case fails.
TEST_F(CommonSetupTest, ServerAddressIsCleanedBeforeUse) {
  struct Case {
    const char* name;
    std::string server;
    std::string target;
  };
  const std::string base = server_.api_base();
  const Case cases[] = {
      {"as it is", base, "/api/categories/"},
      {"blanks and final slashes", "  " + base + "///  ", "/api/categories/"},
      {"by the name localhost", "http://localhost:" + std::to_string(server_.port()) + "/api",
       "/api/categories/"},
      {"without /api", server_.site_base(), "/categories/"},
  };
  sandbox_.write_token(kToken);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    const CliResult result = sandbox_.run({"--server", c.server, "lists"});
    // In every case exactly one request was sent, so each address was accepted and reached this
    // server.
    EXPECT_EQ(requests(), Requests{"GET " + c.target});
    if (c.target == "/categories/") {
      EXPECT_EQ(result.err, error_line("Tavrin returned 404: Not found."));
    } else {
      EXPECT_EQ(result.status, 0) << result;
    }
  }
}

// https is accepted for a loopback address, but this server speaks plain HTTP, so the exchange
// fails. The message shows the base with the command's path /categories/ appended.
TEST_F(CommonSetupTest, PlainHttpServerCannotBeReachedOverHttps) {
  sandbox_.write_token(kToken);
  const std::string https_base = "https://127.0.0.1:" + std::to_string(server_.port()) + "/api";
  const CliResult result = sandbox_.run({"--server", https_base, "lists"});
  EXPECT_EQ(result.status, 1) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            error_line("error sending request for url (" + https_base + "/categories/)"));
}

// The token travels in clear text to a loopback server: a proxy elsewhere
// would see it, so the request passes it by and goes straight there.
TEST_F(CommonSetupTest, PlainHttpDoesNotGoThroughAProxyElsewhere) {
  sandbox_.write_token(kToken);
  // The variables are tried one at a time, and each is unset after its run so the next case sees
  // only its own.
  for (const char* variable : {"HTTP_PROXY", "ALL_PROXY"}) {
    SCOPED_TRACE(variable);
    // A proxy that is never contacted: the run succeeds and the server sees the usual target only
    // if the request went straight to the loopback address.
    sandbox_.set_env(variable, "http://proxy.example:3128");
    server_.clear_requests();
    const CliResult result = sandbox_.run(on_server({"lists"}));
    sandbox_.unset_env(variable);
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(requests(), Requests{"GET /api/categories/"});
  }
}

}  // namespace
}  // namespace tavrin::e2e
