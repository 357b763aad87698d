/*
 * Tests token_from_answer, which turns the site's status and parsed JSON answer into a token or an
 * error message.
 */
#include "account/token_exchange.h"

#include <gtest/gtest.h>

#include "json/json_reader.h"

namespace tavrin {
namespace {

// What the exchange sends is checked as the site receives it, in the login
// end-to-end test; here, what is made of the site's answer.
TEST(TokenFromAnswer, TakesAStringTokenFromASuccessOnly) {
  struct Case {
    const char* name;
    int status;
    const char* answer;  // JSON text; nullptr for an answer that was not JSON
    std::string expected_token;
    std::string expected_error;
  };
  // 200 and 201 count as success, but 302 does not, even with a token. A token must be a non-blank
  // string, yet it is returned untrimmed. On a refusal, a string error field is quoted as the
  // reason; anything else gives "no reason given".
  const Case cases[] = {
      {"token", 200, R"({"token":"t0k"})", "t0k", ""},
      {"token kept exactly", 201, R"({"token":" t0k ","extra":1})", " t0k ", ""},
      {"number token", 200, R"({"token":5})", "", "the site's answer had no token"},
      {"no token", 200, R"({"detail":"x"})", "", "the site's answer had no token"},
      {"not an object", 200, R"(["token"])", "", "the site's answer had no token"},
      {"not json", 200, nullptr, "", "the site's answer had no token"},
      {"empty token", 200, R"({"token":""})", "", "the site's answer had no token"},
      {"blank token", 200, R"({"token":" \n\t"})", "", "the site's answer had no token"},
      {"refused with reason", 400, R"({"error":"invalid_grant"})", "",
       "the site would not issue a token (400): invalid_grant"},
      {"refused without json", 502, nullptr, "",
       "the site would not issue a token (502): no reason given"},
      {"refused with number error", 400, R"({"error":7})", "",
       "the site would not issue a token (400): no reason given"},
      {"redirect status", 302, R"({"token":"t"})", "",
       "the site would not issue a token (302): no reason given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays default-constructed for a case with no JSON text: at status 200 that gives the
    // no-token error, and at 502 "no reason given".
    JsonValue answer;
    if (c.answer != nullptr) {
      auto parsed = parse_json(c.answer);
      ASSERT_TRUE(parsed.has_value());
      answer = *parsed;
    }
    const Result<std::string> token = token_from_answer(c.status, answer);
    if (c.expected_error.empty()) {
      ASSERT_TRUE(token.ok()) << token.error().message;
      EXPECT_EQ(*token, c.expected_token);
    } else {
      ASSERT_FALSE(token.ok());
      EXPECT_EQ(token.error().message, c.expected_error);
    }
  }
}

}  // namespace
}  // namespace tavrin
