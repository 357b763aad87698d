/*
 * Checks sha256 against fixed test vectors. Each 32-byte digest is printed as lowercase hex and
 * compared as text. The inputs are an empty string, a short one, one that spans two blocks and a
 * million bytes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace tavrin::platform {
namespace {

std::string hex(const std::array<std::uint8_t, 32>& digest) {
  std::string out;
  char pair[3];
  for (const std::uint8_t byte : digest) {
    // "%02x" always writes two digits per byte, padding with a zero, so 32 bytes give 64
    // characters; pair has room for those two and the terminator.
    std::snprintf(pair, sizeof pair, "%02x", byte);
    out += pair;
  }
  return out;
}

TEST(Sha256, MatchesTheStandardsTestVectors) {
  struct Case {
    const char* name;
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"million a", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hex(sha256(c.input)), c.digest);
  }
}

}  // namespace
}  // namespace tavrin::platform
