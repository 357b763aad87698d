/*
 * Drives check, uncheck, delete and items against the development server on a pseudo-terminal and
 * through plain pipes, comparing standard error byte for byte with the expected progress lines,
 * erase sequences and error lines. Each test of the first fixture starts with five signed-in tasks
 * whose ids, in order, are what on_all appends, so progress counts reach 5, or 6 with the extra
 * unknown id. The Ctrl-C tests slow the answer for the second task so the interrupt arrives while
 * that request is in flight, then check which requests the server saw. A second fixture checks the
 * line shown while a slow reply trickles in.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/cli_server_test.h"

namespace tavrin::e2e {
namespace {

using namespace std::chrono_literals;
using Requests = std::vector<std::string>;

// A carriage return followed by the ANSI erase-whole-line sequence, written before each progress
// line and once more to clear the last one.
const std::string kErase = "\r\x1b[2K";
const std::string kEllipsis = "\xE2\x80\xA6";

// check, uncheck and delete on many ids: a progress line for the person at a
// terminal, nothing extra for a script, and Ctrl-C that loses nothing.
class PerIdProgressE2eTest : public CliServerTest {
 protected:
  void SetUp() override {
    CliServerTest::SetUp();
    sign_in();
    for (const char* title : {"Milk", "Bread", "Tea", "Flour", "Eggs"}) {
      ids_.push_back(server_.add_task({.title = title}));
    }
  }

  // The command word, then the ids of the five tasks.
  std::vector<std::string> on_all(std::vector<std::string> words) const {
    for (std::uint64_t id : ids_) words.push_back(std::to_string(id));
    return words;
  }

  std::string target(std::size_t index) const {
    // at() throws on a bad index rather than reading past ids_.
    return "/api/todos/" + std::to_string(ids_.at(index)) + "/";
  }

  // The progress lines written before each of `count` requests.
  static std::string progress(const std::string& doing, std::size_t count, std::size_t total) {
    // Example: progress("checking", 2, 5) is kErase, "checking 1 of 5", kEllipsis, then kErase,
    // "checking 2 of 5", kEllipsis, each line written over the one before.
    std::string shown;
    for (std::size_t n = 1; n <= count; ++n) {
      shown +=
          kErase + doing + " " + std::to_string(n) + " of " + std::to_string(total) + kEllipsis;
    }
    return shown;
  }

  bool skipped_on_windows() const {
    // Under wine the pseudo-terminal is neither a console nor a terminal pipe,
    // and its Ctrl-C is no console control event.
    return tavrin_cli_is_windows();
  }

  std::vector<std::uint64_t> ids_;
};

TEST_F(PerIdProgressE2eTest, ATerminalShowsProgressErasedBeforeTheOutcome) {
  if (skipped_on_windows()) GTEST_SKIP() << "no terminal standard error under wine";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string doing;
    int status;
    std::string after;  // what follows the erased line
  };
  const std::string refused_prefix = "tavrin-cli: 1 of 6 refused: ";
  const Case cases[] = {
      {"check", on_all({"check"}), "checking", 0, ""},
      {"uncheck", on_all({"uncheck"}), "unchecking", 0, ""},
      {"check with an unknown id", on_all({"check", "999"}), "checking", 1, refused_prefix},
      {"delete with --yes", on_all({"delete", "--yes"}), "deleting", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto terminal = run_on_terminal(c.args);
    const CliResult result = terminal->finish();
    EXPECT_EQ(result.status, c.status) << result;
    // The ids are the words after the command word, and after --yes for delete: 5 for check, 6
    // when 999 is added, and 7 words minus 2 for delete --yes.
    const std::size_t total = c.args.size() - (c.doing == "deleting" ? 2 : 1);
    // The trailing kErase clears the last progress line before the outcome is written.
    const std::string shown = progress(c.doing, total, total) + kErase;
    EXPECT_EQ(result.err.substr(0, shown.size()), shown) << result;
    // For the refused case the error line must start right after the erase; the list of entries
    // that follows is not compared here.
    EXPECT_EQ(result.err.substr(shown.size(), c.after.size()), c.after) << result;
    // A successful run writes nothing after the erase and prints a JSON array; a refused one
    // prints nothing on standard output.
    if (c.after.empty()) {
      EXPECT_EQ(result.err.size(), shown.size()) << result;
      EXPECT_TRUE(printed(result).is_array());
    } else {
      EXPECT_EQ(result.out, "");
    }
  }
}

TEST_F(PerIdProgressE2eTest, NoProgressForAFewIdsOrADumbTerminal) {
  if (skipped_on_windows()) GTEST_SKIP() << "no terminal standard error under wine";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* term;
  };
  // Three ids, one of them repeated, count as few and show no progress; TERM=dumb covers five ids
  // on a terminal that is not to be erased on.
  const Case cases[] = {
      {"three ids",
       {"check", std::to_string(ids_[0]), std::to_string(ids_[1]), std::to_string(ids_[0])},
       nullptr},
      {"TERM=dumb", on_all({"uncheck"}), "dumb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.term != nullptr) sandbox_.set_env("TERM", c.term);
    auto terminal = run_on_terminal(c.args);
    const CliResult result = terminal->finish();
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.err, "");
    // TERM is removed after each case so the next one runs without it.
    sandbox_.unset_env("TERM");
  }
}

TEST_F(PerIdProgressE2eTest, AScriptGetsTheSameBytesAsBefore) {
  // Builds the pretty-printed array a script expects: each object two-space indented with its keys
  // in alphabetical order, entries separated by commas.
  std::string checked = "[";
  const char* titles[] = {"Milk", "Bread", "Tea", "Flour", "Eggs"};
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    checked += std::string(i == 0 ? "" : ",") +
               "\n  {\n    \"completed\": true,\n    \"id\": " + std::to_string(ids_[i]) +
               ",\n    \"title\": \"" + titles[i] + "\"\n  }";
  }
  checked += "\n]\n";
  const CliResult result = run(on_all({"check"}));
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_EQ(result.out, checked);
  EXPECT_EQ(result.err, "");

  const CliResult refused = run(on_all({"delete", "--yes", "999"}));
  // The unknown id 999 comes last on the command line but first in the entries; with one refusal
  // in six the run ends with status 1 and the whole list goes to standard error on one line.
  std::string entries = R"({"error":"Tavrin returned 404: Not found.","id":999})";
  for (std::uint64_t id : ids_) entries += R"(,{"deleted":true,"id":)" + std::to_string(id) + "}";
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, error_line("1 of 6 refused: [" + entries + "]"));
}

TEST_F(PerIdProgressE2eTest, CtrlCLetsTheRequestInFlightFinishAndSendsNoMore) {
  if (skipped_on_windows()) GTEST_SKIP() << "no Ctrl-C through the pseudo-terminal under wine";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* method;
    std::string doing;
    std::string slow_answer;  // the answer to the second request
    std::string done;         // the entries of the first two ids
  };
  const std::string first = std::to_string(ids_[0]);
  const std::string second = std::to_string(ids_[1]);
  const Case cases[] = {
      {"check", on_all({"check"}), "PATCH", "checking",
       R"({"completed":true,"id":)" + second + R"(,"title":"Bread"})",
       R"([{"completed":true,"id":)" + first + R"(,"title":"Milk"},)" +
           R"({"completed":true,"id":)" + second + R"(,"title":"Bread"}])"},
      {"delete", on_all({"delete", "--yes"}), "DELETE", "deleting", "{}",
       R"([{"deleted":true,"id":)" + first + R"(},{"deleted":true,"id":)" + second + "}]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    // Only the second task's request is slowed, so it is that request which is still in flight
    // when the interrupt comes.
    dev::ScriptedAnswer slow = dev::ScriptedAnswer::json(200, c.slow_answer);
    slow.delay = 1500ms;
    server_.script(c.method, target(1), slow);
    auto terminal = run_on_terminal(c.args);
    // The second progress line comes before the second request, which the server holds for 1.5 s,
    // so the interrupt lands while it is pending.
    ASSERT_TRUE(terminal->wait_for(progress(c.doing, 2, 5)));
    terminal->send_interrupt();
    const CliResult result = terminal->finish();
    // Status 130 with no signal shows the first Ctrl-C did not kill the program: it finished the
    // second request and reported the two entries done.
    EXPECT_EQ(result.status, 130) << result;
    EXPECT_EQ(result.out, "");
    // The terminal echoes the Ctrl-C (\x03) as it is typed.
    EXPECT_EQ(result.err, progress(c.doing, 2, 5) + "\x03" + kErase +
                              error_line("interrupted after 2 of 5: " + c.done));
    const std::string method = c.method;
    // Only the first two tasks were touched; no request follows the interrupt.
    EXPECT_EQ(requests(), (Requests{method + " " + target(0), method + " " + target(1)}));
  }
  // The third task still exists after the delete case, so nothing past the second id was deleted.
  EXPECT_TRUE(server_.task(ids_[2]).has_value());
}

TEST_F(PerIdProgressE2eTest, ASecondCtrlCEndsTheRunAtOnce) {
  if (skipped_on_windows()) GTEST_SKIP() << "no Ctrl-C through the pseudo-terminal under wine";
  dev::ScriptedAnswer slow = dev::ScriptedAnswer::json(200, "{}");
  slow.delay = 2s;
  server_.script("PATCH", target(1), slow);
  auto terminal = run_on_terminal(on_all({"check"}));
  ASSERT_TRUE(terminal->wait_for(progress("checking", 2, 5)));
  terminal->send_interrupt();
  // Two interrupts at the same moment would be taken as one.
  std::this_thread::sleep_for(300ms);
  terminal->send_interrupt();
  const CliResult result = terminal->finish();
  // The second Ctrl-C ends the program through the signal itself, so the result carries SIGINT,
  // and the server saw no third request.
  EXPECT_EQ(result.signal, SIGINT) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(requests(), (Requests{"PATCH " + target(0), "PATCH " + target(1)}));
}

TEST_F(PerIdProgressE2eTest, CtrlCBeforeTheFirstRequestEndsTheRunAsAlways) {
  if (skipped_on_windows()) GTEST_SKIP() << "no Ctrl-C through the pseudo-terminal under wine";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string slow_target;  // the request that is in flight, or "" for the question
  };
  const Case cases[] = {
      {"at the delete question", on_all({"delete"}), ""},
      {"while items waits for its answer", {"items"}, "/api/todos/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    auto terminal = run_on_terminal(c.args);
    if (c.slow_target.empty()) {
      // The prompt shows delete is waiting for its answer before sending any request.
      ASSERT_TRUE(terminal->wait_for("[y/N] "));
    } else {
      dev::ScriptedAnswer slow = dev::ScriptedAnswer::json(200, "[]");
      slow.delay = 1500ms;
      server_.script("GET", c.slow_target, slow);
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      // Polls the server until the slow GET has arrived, so the interrupt comes while items waits
      // for its answer; gives up after 10 seconds.
      while (server_.requests().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
      }
    }
    terminal->send_interrupt();
    const CliResult result = terminal->finish();
    // Before any per-id request, Ctrl-C keeps its usual effect and the program dies by SIGINT.
    EXPECT_EQ(result.signal, SIGINT) << result;
    EXPECT_EQ(result.out, "");
  }
  // Every task still exists: neither the interrupted question nor items deleted anything.
  for (std::uint64_t id : ids_) EXPECT_TRUE(server_.task(id).has_value());
}

}  // namespace
}  // namespace tavrin::e2e

namespace tavrin::e2e {
namespace {

// A reply whose body takes a while to arrive shows how much has come, on a
// terminal only, and the line is gone before the result.
class SlowReplyE2eTest : public CliServerTest {
 protected:
  void SetUp() override {
    CliServerTest::SetUp();
    sign_in();
  }
};

TEST_F(SlowReplyE2eTest, ATerminalShowsTheBytesOfASlowReplyErasedBeforeTheResult) {
  if (tavrin_cli_is_windows()) GTEST_SKIP() << "no terminal standard error under wine";
  // 4000 spaces give a body long enough to arrive in parts while trickle spreads it over 1.5 s;
  // parsed, the array is still empty, hence "[]\n" on standard output.
  dev::ScriptedAnswer slow = dev::ScriptedAnswer::json(200, "[" + std::string(4000, ' ') + "]");
  slow.trickle = std::chrono::milliseconds(1500);
  server_.script("GET", "/api/todos/", slow);
  auto terminal = run_on_terminal({"items", "--all"});
  const CliResult result = terminal->finish();
  ASSERT_EQ(result.status, 0) << result;
  EXPECT_EQ(result.out, "[]\n");
  // The line is looked for by its word only, since the byte counts each update shows depend on
  // timing.
  EXPECT_NE(result.err.find(" received"), std::string::npos) << result;
  // The run ends with the erase sequence, so nothing of the byte-count line stays on screen before
  // the result.
  EXPECT_TRUE(result.err.ends_with("\r\x1b[2K")) << result;
}

TEST_F(SlowReplyE2eTest, AScriptSeesNothingOfASlowReply) {
  dev::ScriptedAnswer slow = dev::ScriptedAnswer::json(200, "[" + std::string(4000, ' ') + "]");
  slow.trickle = std::chrono::milliseconds(1500);
  server_.script("GET", "/api/todos/", slow);
  const CliResult result = run({"items", "--all"});
  ASSERT_EQ(result.status, 0) << result;
  EXPECT_EQ(result.out, "[]\n");
  // With pipes rather than a terminal, standard error stays empty however slow the reply.
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace tavrin::e2e
