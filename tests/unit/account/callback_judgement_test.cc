/*
 * Tests judge_callback, which accepts a browser callback only if it carries no error, a state
 * equal to the expected one, and a code. It checks them in that order, so the first failing check
 * chooses the message.
 */
#include "account/callback_judgement.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using morvane::signin::CallbackResult;

TEST(JudgeCallback, ChecksErrorThenStateThenCode) {
  struct Case {
    const char* name;
    CallbackResult callback;
    std::string expected;  // empty: accepted
  };
  // The mismatch cases below differ from this state in the last byte, by being one byte short, or
  // by being one byte long.
  const std::string state = "abcdefghijklmnopqrstuv";
  const std::optional<std::string> none;
  // Any error field, even an empty one or one beside a good state and code, wins over every other
  // check. An empty code still passes, since only its presence is checked.
  const Case cases[] = {
      {"accepted", {"code", state, none}, ""},
      {"empty code accepted", {"", state, none}, ""},
      {"error first", {"code", "wrong", "access_denied"}, "sign-in stopped: access_denied"},
      {"error with code", {"code", state, "access_denied"}, "sign-in stopped: access_denied"},
      {"empty error", {none, state, ""}, "sign-in stopped: "},
      {"state missing",
       {"code", none, none},
       "that sign-in did not match the one this command started"},
      {"state differs in the last byte",
       {"code", "abcdefghijklmnopqrstuw", none},
       "that sign-in did not match the one this command started"},
      {"state is a prefix",
       {"code", "abcdefghijklmnopqrstu", none},
       "that sign-in did not match the one this command started"},
      {"state longer",
       {"code", state + "x", none},
       "that sign-in did not match the one this command started"},
      {"state checked before code",
       {none, "wrong", none},
       "that sign-in did not match the one this command started"},
      {"no code", {none, state, none}, "the browser came back without a code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Status judged = judge_callback(c.callback, state);
    if (c.expected.empty()) {
      EXPECT_TRUE(judged.ok()) << judged.error().message;
    } else {
      ASSERT_FALSE(judged.ok());
      EXPECT_EQ(judged.error().message, c.expected);
    }
  }
}

}  // namespace
}  // namespace tavrin
