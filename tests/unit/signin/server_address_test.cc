/*
 * Checks two sign-in rules table by table. is_allowed_server_address accepts https with almost any
 * host, but plain http only for a loopback host. authority_after cuts the host part out of an
 * address that follows a given scheme prefix. Each row carries a name, which SCOPED_TRACE attaches
 * to any failing expectation so the report points at that row.
 */
#include "morvane/server_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "authority.h"

namespace morvane::signin {
namespace {

// One row of the address table: name labels failures, text is the whole input and allowed is the
// expected verdict.
struct AddressCase {
  const char* name;
  std::string text;
  bool allowed;
};

TEST(ServerAddressRule, AcceptsHttpsAnywhereAndPlainHttpOnlyOnLoopback) {
  const AddressCase cases[] = {
      {"https with api path", "https://host/api", true},
      {"https bare host", "https://host", true},
      {"https with port", "https://host:8443/api", true},
      {"https ipv6 host", "https://[2001:db8::1]/api", true},
      {"https any port text", "https://host:abc", true},
      {"blanks around", "  https://host/api  ", true},
      {"unicode blanks around", "\u3000https://host\u00a0", true},
      {"upper-case scheme", "HTTPS://host", false},
      {"empty https authority", "https://", false},
      {"https path without host", "https:///api", false},
      {"https user info", "https://user@host", false},
      {"https backslash", "https://a\\b", false},
      {"https inner blank", "https://ho st", false},
      {"https tab", "https://ho\tst", false},
      {"https control", std::string("https://ho\x01st"), false},
      {"https nul", std::string("https://ho\0st", 13), false},
      {"https c1 control", "https://ho\u0085st", false},
      {"https no-break space", "https://ho\u00a0st", false},
      {"https query right after prefix", "https://?x", false},
      {"https fragment right after prefix", "https://#x", false},
      {"https user info after path is path", "https://host/a@b", true},
      {"https invalid utf-8 host", "https://h\xff", true},
      {"http localhost", "http://localhost", true},
      {"http localhost port api", "http://localhost:8000/api", true},
      {"http 127.0.0.1 short port", "http://127.0.0.1:5", true},
      {"http ipv6 loopback", "http://[::1]", true},
      {"http ipv6 loopback port", "http://[::1]:8000", true},
      {"http ipv6 loopback query", "http://[::1]?x", true},
      {"http port out of range passes", "http://localhost:99999", true},
      {"http long port passes", "http://localhost:0000000000000080", true},
      {"http colon without digits", "http://localhost:", false},
      {"http port with letter", "http://localhost:80a", false},
      {"http two ports", "http://localhost:80:90", false},
      {"http other loopback address", "http://127.0.0.2", false},
      {"http capitalised localhost", "http://Localhost", false},
      {"http upper-case localhost", "http://LOCALHOST", false},
      {"http private address", "http://10.0.0.5:8000", false},
      {"http other host", "http://example:8000", false},
      {"http any address", "http://0.0.0.0", false},
      {"http unclosed ipv6", "http://[::1", false},
      {"http ipv6 loopback bad rest", "http://[::1]x", false},
      {"http ipv6 loopback bare colon", "http://[::1]:", false},
      {"http user info", "http://user@localhost", false},
      {"http localhost as prefix of host", "http://localhost.example.com", false},
      {"http upper-case scheme", "HTTP://localhost", false},
      {"http empty authority", "http://", false},
      {"other scheme", "ftp://localhost", false},
      {"no scheme", "localhost:8000", false},
      {"empty", "", false},
      {"blanks only", "   ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Printing the text as well as the trace name shows the exact input when two rows look alike.
    EXPECT_EQ(is_allowed_server_address(c.text), c.allowed) << c.text;
  }
}

// An empty authority means authority_after must refuse the text; a present one is the exact cut
// expected.
struct AuthorityCase {
  const char* name;
  std::string text;
  std::string prefix;
  std::optional<std::string> authority;
};

TEST(AuthorityAfter, StopsAtPathQueryOrFragmentAndRefusesOddCharacters) {
  const AuthorityCase cases[] = {
      {"up to path", "https://host:1/api?x", "https://", "host:1"},
      {"up to query", "http://h?x/y", "http://", "h"},
      {"up to fragment", "http://h#x/y", "http://", "h"},
      {"to the end", "https://h", "https://", "h"},
      {"prefix differs", "http://h", "https://", std::nullopt},
      {"prefix case differs", "Https://h", "https://", std::nullopt},
      {"empty", "https:///", "https://", std::nullopt},
      {"at sign", "https://a@b/", "https://", std::nullopt},
      {"backslash", "https://a\\b/", "https://", std::nullopt},
      {"delete character", "https://a\x7f/", "https://", std::nullopt},
      {"line separator", "https://a\u2028b", "https://", std::nullopt},
      {"percent escapes kept as text", "https://a%20b", "https://", "a%20b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = authority_after(c.text, c.prefix);
    // Comparing presence first with ASSERT ends the row before *got or *c.authority could be read
    // on an empty optional.
    ASSERT_EQ(got.has_value(), c.authority.has_value());
    if (got) {
      // The result is copied into a std::string for the comparison with the expected text.
      EXPECT_EQ(std::string(*got), *c.authority);
    }
  }
}

}  // namespace
}  // namespace morvane::signin
