/*
 * Tests the verifier-to-challenge transform, the unpadded URL-safe base64 encoder and the random
 * token source. Tokens are checked by length, by alphabet and, for the longer ones, by being
 * distinct.
 */
#include "account/challenge.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tavrin {
namespace {

// True when every character belongs to the URL-safe alphabet; an empty string counts as true.
bool is_base64url(const std::string& text) {
  return text.find_first_not_of(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
         std::string::npos;
}

// A fixed input and output pair pins the whole transform, hashing and encoding together.
TEST(ChallengeFor, MatchesTheWorkedExampleOfRfc7636) {
  EXPECT_EQ(challenge_for("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Base64urlEncode, UsesTheUrlAlphabetWithoutPadding) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  // There is no padding: 1, 2 and 3 bytes give 2, 3 and 4 characters. The last case's 24 bits
  // split into the 6-bit values 62, 63, 62, 63, the two values where the URL alphabet differs from
  // plain base64.
  const Case cases[] = {
      {"empty", "", ""},
      {"one byte", "f", "Zg"},
      {"two bytes", "fo", "Zm8"},
      {"three bytes", "foo", "Zm9v"},
      {"four bytes", "foob", "Zm9vYg"},
      {"url characters", "\xFB\xFF\xBF", "-_-_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base64url_encode(c.bytes), c.expected);
  }
}

TEST(RandomUrlToken, GivesFreshBase64urlTextOfTheRightLength) {
  struct Case {
    std::size_t bytes;
    std::size_t length;
  };
  // Length is bytes × 4 / 3 rounded up: 32 bytes give 43 characters and 16 give 22.
  const Case cases[] = {{32, 43}, {16, 22}, {1, 2}, {2, 3}, {3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::set<std::string> seen;
    for (int i = 0; i < 4; ++i) {
      Result<std::string> token = random_url_token(c.bytes);
      ASSERT_TRUE(token.ok()) << token.error().message;
      EXPECT_EQ(token->size(), c.length);
      EXPECT_TRUE(is_base64url(*token)) << *token;
      seen.insert(*token);
    }
    // Tokens of 1 to 3 bytes can repeat by chance, so only the longer ones must all differ.
    if (c.bytes >= 16) {
      EXPECT_EQ(seen.size(), 4u);
    }
  }
}

}  // namespace
}  // namespace tavrin
