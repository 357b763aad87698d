/*
 * Checks that encode_query_value keeps letters, digits and - . _ ~ as they are and writes every
 * other byte as % with two upper-case hex digits.
 */
#include "service/query_encoding.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(EncodeQueryValue, KeepsUnreservedCharactersAndEscapesEveryOtherByte) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // Each byte of a multi-byte UTF-8 character is escaped on its own ("é" gives %C3%A9). NUL counts
  // as an ordinary byte, and %, &, = and + are escaped too.
  const Case cases[] = {
      {"spaces", "Tavrin CLI on PC-7", "Tavrin%20CLI%20on%20PC-7"},
      {"two-byte character", "\xC3\xA9", "%C3%A9"},
      {"redirect address", "http://127.0.0.1:40123/callback",
       "http%3A%2F%2F127.0.0.1%3A40123%2Fcallback"},
      {"unreserved", "a~b_c.d-e", "a~b_c.d-e"},
      {"empty", "", ""},
      {"query syntax", "a&b=c+d?#%", "a%26b%3Dc%2Bd%3F%23%25"},
      {"control byte", std::string("\0\n", 2), "%00%0A"},
      {"base64url passes", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",
       "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encode_query_value(c.text), c.expected);
  }
}

}  // namespace
}  // namespace tavrin
