#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/challenge.h"
#include "crypto_text.h"

namespace tavrin {
namespace {

// The site checks the verifier with its own S256 code: the development server's
// stands for it, so a client challenge it would refuse fails here.
TEST(ChallengeFor, IsWhatTheSitesS256CheckExpects) {
  std::vector<std::string> verifiers = {"", "a", "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk",
                                        std::string(128, '~')};
  for (int i = 0; i < 4; ++i) {
    Result<std::string> fresh = random_url_token(32);
    ASSERT_TRUE(fresh.ok()) << fresh.error().message;
    verifiers.push_back(*fresh);
  }
  for (const std::string& verifier : verifiers) {
    SCOPED_TRACE(verifier);
    EXPECT_EQ(challenge_for(verifier), dev::s256_challenge(verifier));
  }
}

}  // namespace
}  // namespace tavrin
