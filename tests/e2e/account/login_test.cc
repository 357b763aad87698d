/*
 * Checks the login command end to end against the development site, with the test standing in for
 * the browser. Each run starts login, reads the sign-in address from standard error, and answers
 * through the sign-in page or straight at the loopback listener. It then checks the exit status,
 * the printed JSON, standard error, the saved token file and the requests the site recorded.
 * LoginTest adds helpers that build the login arguments, list the token exchanges and drive one
 * run through a given callback query. The terminal cases feed a pasted address instead of a
 * callback.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <thread>

#include "crypto_text.h"
#include "dev_server.h"
#include "e2e/account/browser.h"
#include "e2e/account/login_run.h"
#include "e2e/support/cli_sandbox.h"
#include "e2e/support/cli_server_test.h"
#include "e2e/support/terminal_session.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

namespace tavrin::e2e {
namespace {

// Every standard error the tests compare exactly starts with this intro, followed by the sign-in
// address and a newline.
constexpr const char* kIntro = "Approve Tavrin CLI in your browser:\n  ";
// Printed after the address only when the run will take a pasted address;
// address_before_paste_hint waits for it.
constexpr const char* kPasteHint =
    "If your browser is on another computer and cannot open the 127.0.0.1 address it is sent to "
    "after you approve, copy that address from the browser, paste it here and press Enter.\n";
// Expected on the terminal when a pasted line has no sign-in code; the run goes on waiting
// afterwards.
constexpr const char* kPasteRefused =
    "That line has no sign-in code in it; paste the whole address the browser was sent to.\n";
// Byte lengths of the listener's two pages; the tests tell which page came back by body size
// alone.
constexpr std::size_t kSignedInPage = 451;
constexpr std::size_t kStoppedPage = 434;

// Gives the first value for key, still percent-encoded, or "" when the key is missing, which looks
// the same as an empty value.
std::string value_of(const std::string& address, const std::string& key) {
  for (const auto& [k, v] : query_pairs(address)) {
    if (k == key) return v;
  }
  return "";
}

// "http%3A%2F%2F127.0.0.1%3A{port}%2Fcallback" back to the address itself.
std::string callback_address(const std::string& sign_in_address) {
  std::string redirect = value_of(sign_in_address, "redirect");
  // Only the colon and slash escapes are undone, which is all a loopback callback address holds;
  // any other escape is kept.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"%3A", ":"}, {"%2F", "/"}}) {
    // Each pass replaces the first match, and the replacement never contains the pattern, so the
    // loop ends.
    for (std::size_t at; (at = redirect.find(from)) != std::string::npos;) {
      redirect.replace(at, from.size(), to);
    }
  }
  return redirect;
}

// The JSON a successful login is expected to print, with the path in the form shown_path gives.
JsonValue signed_in_result(const std::filesystem::path& token_file) {
  JsonValue result = JsonValue::object();
  result.set("signedIn", true);
  result.set("tokenFile", shown_path(token_file));
  return result;
}

class LoginTest : public CliServerTest {
 protected:
  // Options in before go ahead of the login subcommand; --no-browser leaves the test to play the
  // browser itself.
  std::vector<std::string> login(std::vector<std::string> before = {}) const {
    before.insert(before.end(), {"login", "--no-browser"});
    return on_server(std::move(before));
  }

  // Only the token exchanges the site recorded since the last clear_requests.
  std::vector<dev::RecordedRequest> exchanges() const { return requests_to("/api/token/"); }

  // A login that ends with the given callback query (after "?"), sent by the
  // test straight to the listener; `state` in the query stands for the run's own.
  CliResult login_with_callback(const std::string& query_template,
                                const std::vector<std::string>& args) {
    LoginRun run(sandbox_, args);
    const std::string address = run.sign_in_address();
    std::string query = query_template;
    if (const auto at = query.find("{state}"); at != std::string::npos) {
      // Only the first {state} is filled in; the placeholder is seven characters long, hence the
      // fixed length.
      query.replace(at, 7, value_of(address, "state"));
    }
    // The query goes straight to the listener and skips the sign-in page, so a code the site never
    // issued can be tried.
    browser_get(callback_address(address) + "?" + query);
    return run.finish();
  }
  CliResult login_with_callback(const std::string& query_template) {
    // Same as above, with the plain login arguments from login().
    return login_with_callback(query_template, login());
  }
};

TEST_F(LoginTest, ApprovingOnTheSignInPageSavesTheTokenAndPrintsTheResult) {
  LoginRun run(sandbox_, login());
  const std::string address = run.sign_in_address();
  // The redirect is still percent-encoded in the address, so the loopback prefix shows %3A and
  // %2F.
  ASSERT_TRUE(address.starts_with(server_.site_base() +
                                  "/account/authorize/?redirect=http%3A%2F%2F127.0.0.1%3A"))
      << address;
  std::vector<std::string> keys;
  for (const auto& pair : query_pairs(address)) keys.push_back(pair.first);
  // The order of the query keys is checked, not just their presence.
  EXPECT_EQ(keys, (std::vector<std::string>{"redirect", "device", "app", "challenge", "state"}));
  EXPECT_EQ(value_of(address, "device"), "Tavrin%20CLI%20on%20e2e-host");
  EXPECT_EQ(value_of(address, "app"), "list");
  // Challenge and state are new for each run, so only their fixed lengths are compared here.
  EXPECT_EQ(value_of(address, "challenge").size(), 43u);
  EXPECT_EQ(value_of(address, "state").size(), 22u);
  const std::string callback = callback_address(address);
  EXPECT_TRUE(callback.ends_with("/callback")) << callback;

  // A browser asks for its icon first; that must not end the wait.
  const BrowserPage icon = browser_get(callback.substr(0, callback.size() - 9) + "/favicon.ico");
  EXPECT_EQ(icon.status, 200);
  // The icon request gets the stopped page, and the run must still go on waiting for the real
  // callback.
  EXPECT_EQ(icon.body.size(), kStoppedPage);

  const std::string back = decide_on_sign_in_page(address, "approve");
  const std::string code_prefix = callback + "?code=";
  const std::string state_suffix = "&state=" + value_of(address, "state");
  ASSERT_TRUE(back.starts_with(code_prefix) && back.ends_with(state_suffix)) << back;
  // The code is what lies between the prefix and the suffix; for callback?code=XYZ&state=S it is
  // XYZ.
  const std::string code =
      back.substr(code_prefix.size(), back.size() - code_prefix.size() - state_suffix.size());
  const BrowserPage page = browser_get(back);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body.size(), kSignedInPage);
  EXPECT_NE(page.body.find("<h1>You are signed in</h1>"), std::string::npos);

  const CliResult result = run.finish();
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_EQ(printed(result), signed_in_result(sandbox_.token_file()));
  EXPECT_EQ(result.err, kIntro + address + "\n");

  const std::string token = read_file(sandbox_.token_file());
  EXPECT_TRUE(server_.has_token(token)) << "the saved token is not one the site issued";
  // Windows keeps the owner-only rule in the file's access list, not in its mode.
  if (!tavrin_cli_is_windows()) {
    struct stat info {};
    ASSERT_EQ(::stat(sandbox_.token_file().c_str(), &info), 0);
    // 0600 means read and write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }

  // The exchange as the site received it: the code it issued to the browser and
  // the verifier of the challenge in the address, by the site's own S256 check.
  const auto sent = exchanges();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].target, "/api/token/");
  EXPECT_EQ(sent[0].header("Authorization"), std::nullopt);
  EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
  const auto body = parse_json(sent[0].body);
  ASSERT_TRUE(body && body->is_object()) << sent[0].body;
  const JsonValue* verifier = body->find("verifier");
  ASSERT_TRUE(verifier && verifier->is_string()) << sent[0].body;
  // The whole body is compared byte for byte, which fixes the member order (code, then verifier)
  // and rules out spaces.
  EXPECT_EQ(sent[0].body,
            R"({"code":")" + code + R"(","verifier":")" + verifier->as_string() + "\"}");
  EXPECT_EQ(verifier->as_string().size(), 43u);
  // The site's S256 helper rebuilds the challenge from the verifier; equality ties this exchange
  // to the challenge in this run's address.
  EXPECT_EQ(dev::s256_challenge(verifier->as_string()), value_of(address, "challenge"));
  // Neither secret ever reaches the screen.
  for (const std::string& secret : {token, verifier->as_string()}) {
    EXPECT_EQ(result.err.find(secret), std::string::npos);
    EXPECT_EQ(result.out.find(secret), std::string::npos);
  }
}

// However --server is spelled, the browser and the exchange go to the site
// (the spellings themselves are the server address tables of the unit tests).
TEST_F(LoginTest, EverySpellingOfTheServerSendsTheBrowserAndTheExchangeToTheSite) {
  struct Case {
    const char* name;
    std::string server;
  };
  const Case cases[] = {
      {"api address", server_.api_base()},
      {"api address with final slash", server_.api_base() + "/"},
      {"site address", server_.site_base()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the single expected request belongs to this spelling.
    server_.clear_requests();
    // An unknown code makes the site refuse with invalid_grant, which still shows that the
    // exchange reached the token endpoint.
    const CliResult result = login_with_callback("code=unknown-code&state={state}",
                                                 {"--server", c.server, "login", "--no-browser"});
    // The printed address uses the site base, whichever form --server took.
    EXPECT_TRUE(result.err.starts_with(kIntro + server_.site_base() + "/account/authorize/?"))
        << result;
    EXPECT_TRUE(
        result.err.ends_with(error_line("the site would not issue a token (400): invalid_grant")))
        << result;
    EXPECT_EQ(requests(), std::vector<std::string>{"POST /api/token/"});
  }
}

TEST_F(LoginTest, RefusedCallbackSendsNoExchangeAndKeepsTheEarlierToken) {
  struct Case {
    const char* name;
    std::string query;
    std::size_t page_length;
    std::string message;
  };
  // With both code and error, the listener shows the signed-in page but the command ends stopped.
  // In "a+b%21", + becomes a space and %21 becomes "!". A state of 22 'A's has the right length
  // and the wrong value.
  const Case cases[] = {
      {"error", "error=access_denied&state={state}", kStoppedPage,
       "sign-in stopped: access_denied"},
      {"code and error", "code=abc&error=access_denied&state={state}", kSignedInPage,
       "sign-in stopped: access_denied"},
      {"decoded error", "error=a+b%21&state={state}", kStoppedPage, "sign-in stopped: a b!"},
      {"other state", "code=abc&state=AAAAAAAAAAAAAAAAAAAAAA", kSignedInPage,
       "that sign-in did not match the one this command started"},
      {"no state", "code=abc", kSignedInPage,
       "that sign-in did not match the one this command started"},
  };
  // Written once: every case must leave it untouched, so a refused callback never rewrites the
  // token file.
  sandbox_.write_token("earlier-token");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    LoginRun run(sandbox_, login());
    const std::string address = run.sign_in_address();
    std::string query = c.query;
    // Filled in here rather than through login_with_callback because this test checks the page
    // before finish.
    if (const auto at = query.find("{state}"); at != std::string::npos) {
      query.replace(at, 7, value_of(address, "state"));
    }
    const BrowserPage page = browser_get(callback_address(address) + "?" + query);
    EXPECT_EQ(page.body.size(), c.page_length);
    const CliResult result = run.finish();
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kIntro + address + "\n" + "tavrin-cli: " + c.message + "\n");
    EXPECT_TRUE(exchanges().empty());
    EXPECT_EQ(read_file(sandbox_.token_file()), "earlier-token");
  }
}

TEST_F(LoginTest, DenyingOnTheSignInPageStopsTheSignIn) {
  LoginRun run(sandbox_, login());
  const std::string address = run.sign_in_address();
  const std::string back = decide_on_sign_in_page(address, "deny");
  const BrowserPage page = browser_get(back);
  EXPECT_NE(page.body.find("<h1>Sign-in stopped</h1>"), std::string::npos);
  const CliResult result = run.finish();
  EXPECT_EQ(result.status, 1) << result;
  EXPECT_TRUE(result.err.ends_with("tavrin-cli: sign-in stopped: access_denied\n")) << result;
  EXPECT_TRUE(exchanges().empty());
  EXPECT_FALSE(std::filesystem::exists(sandbox_.token_file()));
}

TEST_F(LoginTest, ExchangeAnswerDecidesWhatIsSaved) {
  struct Case {
    const char* name;
    std::optional<dev::ScriptedAnswer> answer;  // none: the site's own answer
    std::string message;                        // empty: success
    std::string saved;                          // the token file afterwards
  };
  const std::string earlier = "earlier-token";
  const std::string url = server_.site_base() + "/api/token/";
  const Case cases[] = {
      {"code the site never issued", std::nullopt,
       "the site would not issue a token (400): invalid_grant", earlier},
      {"refusal that is not JSON", dev::ScriptedAnswer::text(502, "Bad Gateway"),
       "the site would not issue a token (502): no reason given", earlier},
      {"refusal with a number", dev::ScriptedAnswer::json(400, R"({"error":7})"),
       "the site would not issue a token (400): no reason given", earlier},
      {"token is a number", dev::ScriptedAnswer::json(200, R"({"token":5})"),
       "the site's answer had no token", earlier},
      {"no token member", dev::ScriptedAnswer::json(200, R"({"detail":"ok"})"),
       "the site's answer had no token", earlier},
      {"empty token", dev::ScriptedAnswer::json(200, R"({"token":""})"),
       "the site's answer had no token", earlier},
      {"blank token", dev::ScriptedAnswer::json(200, R"({"token":" \r\n\t"})"),
       "the site's answer had no token", earlier},
      {"no answer at all", dev::ScriptedAnswer::no_answer(),
       "error sending request for url (" + url + ")", earlier},
      {"token saved exactly", dev::ScriptedAnswer::json(201, R"({"token":" sc\u00e9nario "})"), "",
       " sc\xC3\xA9nario "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewritten for every case, so a failure shows up as the earlier token surviving.
    sandbox_.write_token(earlier);
    server_.clear_requests();
    // Drops the previous case's script; with no answer set, the site answers by itself.
    server_.clear_scripts();
    if (c.answer) server_.script("POST", "/api/token/", *c.answer);
    const CliResult result = login_with_callback("code=some-code&state={state}");
    if (c.message.empty()) {
      EXPECT_EQ(result.status, 0) << result;
      EXPECT_EQ(printed(result), signed_in_result(sandbox_.token_file()));
    } else {
      EXPECT_EQ(result.status, 1) << result;
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(result.err.ends_with("\ntavrin-cli: " + c.message + "\n")) << result;
    }
    // Every case sends exactly one exchange, even the one whose connection gets no answer.
    EXPECT_EQ(exchanges().size(), 1u);
    EXPECT_EQ(read_file(sandbox_.token_file()), c.saved);
  }
}

TEST_F(LoginTest, TokenFileOptionNamesWhereTheTokenGoes) {
  const std::filesystem::path elsewhere = sandbox_.root() / "keys" / "mine.txt";
  LoginRun run(sandbox_, login({"--token-file", shown_path(elsewhere)}));
  const std::string address = run.sign_in_address();
  browser_get(decide_on_sign_in_page(address, "approve"));
  const CliResult result = run.finish();
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_EQ(printed(result), signed_in_result(elsewhere));
  EXPECT_TRUE(server_.has_token(read_file(elsewhere)));
  // Naming another file must keep the default token file from being created.
  EXPECT_FALSE(std::filesystem::exists(sandbox_.token_file()));
}

// A link planted in a shared folder under the name the temporary file once had
// must not receive the token.
TEST_F(LoginTest, LinkPlantedBesideTheTokenFileIsLeftAlone) {
  if (tavrin_cli_is_windows()) GTEST_SKIP() << "plants a POSIX symbolic link";
  const std::filesystem::path shared = sandbox_.root() / "shared";
  const std::filesystem::path victim = sandbox_.write_file("victim", "someone else's");
  std::filesystem::create_directories(shared);
  // The link sits at shared/mine.tmp and points at victim, outside the folder.
  std::filesystem::create_symlink(victim, shared / "mine.tmp");
  const std::filesystem::path token_file = shared / "mine.txt";

  LoginRun run(sandbox_, login({"--token-file", token_file.string()}));
  browser_get(decide_on_sign_in_page(run.sign_in_address(), "approve"));
  const CliResult result = run.finish();
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_TRUE(server_.has_token(read_file(token_file)));
  // Victim keeps its content and the link is still a link, so the token was not written through
  // it.
  EXPECT_EQ(read_file(victim), "someone else's");
  EXPECT_TRUE(std::filesystem::is_symlink(shared / "mine.tmp"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(shared)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so the names are sorted first; only the link and the token
  // file may remain.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"mine.tmp", "mine.txt"}));
}

TEST_F(LoginTest, RefusesBeforeListeningWhenTheOptionsCannotWork) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  // In the second case the http server would also be refused, yet the --token-stdin message is
  // expected, so that check comes before the server and scheme checks.
  const Case cases[] = {
      {"token from standard input",
       {"--server", server_.api_base(), "--token-stdin", "login"},
       "login saves a token file, so --token-stdin does not apply"},
      {"standard input before scheme",
       {"--server", "http://example.com", "--token-stdin", "--scheme", "token", "login"},
       "login saves a token file, so --token-stdin does not apply"},
      {"personal access token scheme",
       {"--server", server_.api_base(), "--scheme", "token", "login"},
       "login saves a sign-in token; a personal access token is made on the List account page"},
      {"plain http elsewhere",
       {"--server", "http://example.com/api", "login"},
       "--server must use HTTPS or a local development address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Standard input holds a line so the --token-stdin cases have something to read; the refusal
    // must come anyway.
    const CliResult result = sandbox_.run(c.args, {.stdin_text = "abc\n"});
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tavrin-cli: " + c.message + "\n");
  }
  // Checked once after all the cases: none of them reached the site.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(LoginTest, BrowserThatCannotStartLeavesTheAddressToOpenByHand) {
  // BROWSER names a file that does not exist, so starting it fails with the OS error quoted in the
  // expected message.
  sandbox_.set_env("BROWSER", (sandbox_.root() / "no-such-browser").string());
  LoginRun run(sandbox_, {"--server", server_.api_base(), "login"});
  const std::string address = run.sign_in_address();
  browser_get(decide_on_sign_in_page(address, "approve"));
  const CliResult result = run.finish();
  EXPECT_EQ(result.status, 0) << result;
  // The failure is only a note on standard error; the test still approves, and the token is saved.
  EXPECT_EQ(result.err, kIntro + address +
                            "\nCould not open a browser (No such file or directory (os error 2)); "
                            "open the address above.\n");
  EXPECT_TRUE(server_.has_token(read_file(sandbox_.token_file())));
}

TEST_F(LoginTest, BrowserGetsTheAddressAndIsNotWaitedFor) {
  // A browser that talks on its output and stays open until the test ends it.
  const auto seen = sandbox_.root() / "browser-address";
  const auto pid_file = sandbox_.root() / "browser-pid";
  const auto signals = sandbox_.root() / "browser-signals";
  const auto descriptors = sandbox_.root() / "browser-descriptors";
  // The script records its ignored-signal mask and open descriptors from /proc, its pid and the
  // address, and writes chatter to both streams. It then execs sleep, so it keeps running under
  // the same pid.
  const auto script = sandbox_.write_file(
      "browser.sh", "#!/bin/sh\ngrep SigIgn /proc/$$/status > '" + signals.string() +
                        "'\nls -l /proc/$$/fd > '" + descriptors.string() + "'\necho $$ > '" +
                        pid_file.string() + "'\nprintf '%s' \"$1\" > '" + seen.string() +
                        "'\necho chatter\necho chatter >&2\nexec sleep 60\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  sandbox_.set_env("BROWSER", script.string());

  LoginRun run(sandbox_, {"--server", server_.api_base(), "login"});
  const std::string address = run.sign_in_address();
  std::string opened;
  // Polls up to 500 times at 10 ms, about five seconds, for the script to write the address.
  for (int i = 0; i < 500 && opened.empty(); ++i) {
    if (std::filesystem::exists(seen)) opened = read_file(seen);
    if (opened.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(opened, address);
  browser_get(decide_on_sign_in_page(address, "approve"));
  const CliResult result = run.finish();
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_EQ(printed(result), signed_in_result(sandbox_.token_file()));
  // Exact equality also shows that the browser's chatter never reached the command's standard
  // error.
  EXPECT_EQ(result.err, kIntro + address + "\n");

  // The program ignores SIGPIPE for itself; the browser must not inherit that.
  const std::string ignored = read_file(signals);
  const auto mask =
      std::stoull(ignored.substr(ignored.find_first_of("0123456789abcdef")), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << ignored;

  // Nor the listener: a browser holding it open could keep the port after login ends.
  const std::string open_files = read_file(descriptors);
  // ls -l shows a socket descriptor as "socket:[...]", and none may be listed.
  EXPECT_EQ(open_files.find("socket:"), std::string::npos) << open_files;

  std::ifstream pid_text(pid_file);
  pid_t pid = 0;
  if (pid_text >> pid && pid > 0) ::kill(pid, SIGKILL);
}

// The sign-in address of a `login --no-browser` on a terminal, once the line
// after it (the offer to paste) has shown it whole.
std::string address_before_paste_hint(TerminalSession& terminal) {
  // Waiting for the hint first makes sure the newline after the address has been printed before
  // the address is cut out.
  if (!terminal.wait_for(kPasteHint)) return "";
  const std::string& text = terminal.terminal_text();
  const std::size_t start = text.find(kIntro);
  if (start == std::string::npos) return "";
  const std::size_t from = start + std::string_view(kIntro).size();
  return text.substr(from, text.find('\n', from) - from);
}

// Over SSH the browser may be on another computer: its callback address,
// pasted on the terminal, signs in as the listener's callback would.
TEST_F(LoginTest, AddressPastedOnTheTerminalIsJudgedLikeTheCallback) {
  if (tavrin_cli_is_windows()) GTEST_SKIP() << "needs a pseudo-terminal";
  struct Case {
    const char* name;
    std::string decision;  // on the sign-in page
    bool other_state;      // the pasted address carries a state of another sign-in
    bool garbage_first;    // a line that is no address, then the browser reaches the listener
    std::string message;   // empty: signed in
  };
  const Case cases[] = {
      {"approved address pasted", "approve", false, false, ""},
      {"address of another sign-in", "approve", true, false,
       "that sign-in did not match the one this command started"},
      {"denied address pasted", "deny", false, false, "sign-in stopped: access_denied"},
      {"no address, then the browser", "approve", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    // Each case starts with no token file, so a failed case is shown by the file staying absent.
    std::filesystem::remove(sandbox_.token_file());
    auto terminal = sandbox_.run_on_terminal(login());
    const std::string address = address_before_paste_hint(*terminal);
    ASSERT_FALSE(address.empty());
    EXPECT_TRUE(terminal->terminal_text().starts_with(kIntro + address + "\n" + kPasteHint))
        << terminal->terminal_text();
    std::string back = decide_on_sign_in_page(address, c.decision);
    ASSERT_FALSE(back.empty());
    if (c.other_state) {
      const std::string state = value_of(address, "state");
      // The state is replaced by as many 'A's, so only its value differs from this sign-in's.
      back.replace(back.find(state), state.size(), std::string(state.size(), 'A'));
    }
    if (c.garbage_first) {
      // A line without a code is refused and the run keeps waiting; the browser then reaching the
      // listener finishes it.
      terminal->send_line("not an address");
      ASSERT_TRUE(terminal->wait_for(kPasteRefused));
      EXPECT_EQ(browser_get(back).body.size(), kSignedInPage);
    } else {
      terminal->send_line(back);
    }
    const CliResult result = terminal->finish();
    if (c.message.empty()) {
      EXPECT_EQ(result.status, 0) << result;
      EXPECT_EQ(printed(result), signed_in_result(sandbox_.token_file()));
      EXPECT_EQ(exchanges().size(), 1u);
      EXPECT_TRUE(server_.has_token(read_file(sandbox_.token_file())));
    } else {
      EXPECT_EQ(result.status, 1) << result;
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(result.err.ends_with("tavrin-cli: " + c.message + "\n")) << result;
      EXPECT_TRUE(exchanges().empty());
      EXPECT_FALSE(std::filesystem::exists(sandbox_.token_file()));
    }
  }
}

TEST_F(LoginTest, PastingIsOfferedOnlyWithNoBrowserOnATerminal) {
  if (tavrin_cli_is_windows()) GTEST_SKIP() << "needs a pseudo-terminal";
  // A browser that only notes the address it was given.
  const auto seen = sandbox_.root() / "browser-address";
  const auto script = sandbox_.write_file(
      "browser.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + seen.string() + "'\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  sandbox_.set_env("BROWSER", script.string());

  auto terminal = sandbox_.run_on_terminal({"--server", server_.api_base(), "login"});
  std::string address;
  for (int i = 0; i < 500 && address.empty(); ++i) {
    if (std::filesystem::exists(seen)) address = read_file(seen);
    if (address.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(address.empty());
  browser_get(decide_on_sign_in_page(address, "approve"));
  const CliResult result = terminal->finish();
  EXPECT_EQ(result.status, 0) << result;
  // Without --no-browser, no paste hint follows the address, even on a terminal.
  EXPECT_EQ(result.err, kIntro + address + "\n");
}

}  // namespace
}  // namespace tavrin::e2e
