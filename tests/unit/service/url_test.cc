/*
 * Checks the Url type and http_error_text through table-driven gtest cases, where each row carries
 * a name shown with SCOPED_TRACE, an input and the expected outcome. Url::parse either fails or
 * yields a value. That value's text() is the normalised form and port() is the effective port. Its
 * join() resolves a reference against it, and same_origin() and is_allowed_destination() judge the
 * result. http_error_text turns a curl result code plus the request address into a message.
 */
#include "service/url.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "service/http_error.h"

namespace tavrin {
namespace {

// One parse expectation. An empty normalised means Url::parse must return no value for text.
struct ParseCase {
  const char* name;
  std::string text;
  std::optional<std::string> normalised;
};

TEST(Url, NormalisesAsTheClientReportsIt) {
  // Scheme and host are lower-cased while the path keeps its case, as API shows. Only the scheme's
  // own default port is dropped. An empty path becomes /, and blanks and non-ASCII bytes are
  // percent-encoded. A port above 65535, an empty host, a missing scheme and an unclosed bracket
  // make parsing fail.
  const ParseCase cases[] = {
      {"lower-case scheme and host", "HTTPS://Host.Example/API/x", "https://host.example/API/x"},
      {"default https port dropped", "https://host:443/api", "https://host/api"},
      {"default http port dropped", "http://localhost:80/api", "http://localhost/api"},
      {"other port kept", "http://127.0.0.1:8000/api/todos/", "http://127.0.0.1:8000/api/todos/"},
      {"empty path", "https://host", "https://host/"},
      {"query kept", "https://host/api/todos/?category=12", "https://host/api/todos/?category=12"},
      {"blank in path", "https://host/a b?q=c d", "https://host/a%20b?q=c%20d"},
      {"non-ascii in path", "https://host/\xC3\xA4", "https://host/%C3%A4"},
      {"ipv6 loopback", "http://[::1]:8000/api", "http://[::1]:8000/api"},
      {"port above range", "http://localhost:99999", std::nullopt},
      {"no host", "http://", std::nullopt},
      {"extra slashes skipped as a URL parser does", "https:///api", "https://api/"},
      {"not a url", "host/api", std::nullopt},
      {"unclosed ipv6", "http://[::1/api", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto url = Url::parse(c.text);
    // Asserted first, so the dereference of normalised below happens only when both sides agree
    // that a value exists.
    ASSERT_EQ(url.has_value(), c.normalised.has_value());
    if (url) {
      EXPECT_EQ(url->text(), *c.normalised);
    }
  }
}

// text() drops a default port, yet port() still reports it: 443 for https, 80 for http, and the
// written number otherwise.
TEST(Url, KnowsItsPortEvenWhenDefault) {
  EXPECT_EQ(Url::parse("https://h/")->port(), 443);
  EXPECT_EQ(Url::parse("http://h/")->port(), 80);
  EXPECT_EQ(Url::parse("http://h:8000/")->port(), 8000);
}

// One redirect reference, the address it should resolve to against the base, and whether that
// address shares the base's origin.
struct JoinCase {
  const char* name;
  std::string reference;
  std::string joined;
  bool same_origin;
};

TEST(Url, ResolvesRedirectLocationsAgainstTheCurrentAddress) {
  const Url base = *Url::parse("http://127.0.0.1:5/api/todos/?x=1");
  const JoinCase cases[] = {
      {"absolute path", "/api/categories/", "http://127.0.0.1:5/api/categories/", true},
      {"relative path", "12/", "http://127.0.0.1:5/api/todos/12/", true},
      {"query only", "?x=2", "http://127.0.0.1:5/api/todos/?x=2", true},
      {"other port", "http://127.0.0.1:6/a", "http://127.0.0.1:6/a", false},
      {"other host", "//localhost:5/a", "http://localhost:5/a", false},
      {"other scheme", "https://127.0.0.1:5/a", "https://127.0.0.1:5/a", false},
      {"explicit default port", "http://127.0.0.1:5/a", "http://127.0.0.1:5/a", true},
      {"ftp parsed so it can be refused", "ftp://127.0.0.1/x", "ftp://127.0.0.1/x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto joined = base.join(c.reference);
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(joined->text(), c.joined);
    // Origin is compared on scheme, host and port. Changing any one of them gives false, while
    // writing the base's own port 5 out explicitly still gives true.
    EXPECT_EQ(joined->same_origin(base), c.same_origin);
  }
}

// The server address rule, read on the parts a request would connect to.
TEST(Url, AllowsPlainHttpOnlyToALoopbackHost) {
  // Over these rows, plain http passes only for loopback hosts, including ones written in
  // capitals, as one number or in short form. A user name is refused even over https, and ftp is
  // refused.
  struct Case {
    const char* name;
    std::string text;
    bool allowed;
  } cases[] = {
      {"https anywhere", "https://tavrin.example:8443/api", true},
      {"ipv4 loopback", "http://127.0.0.1:5/api", true},
      {"localhost", "http://localhost/api", true},
      {"ipv6 loopback", "http://[::1]:8000/api", true},
      {"localhost in capitals", "http://LOCALHOST:5/", true},
      {"loopback as one number", "http://2130706433:5/", true},
      {"loopback in short form", "http://127.1:5/", true},
      {"other loopback number", "http://127.0.0.2:5/", false},
      {"any address", "http://0.0.0.0:5/", false},
      {"name", "http://tavrin.example/", false},
      {"name that starts like loopback", "http://127.0.0.1.example/", false},
      {"user name", "http://me@127.0.0.1:5/", false},
      {"user name over https", "https://me:pw@tavrin.example/", false},
      {"another scheme", "ftp://127.0.0.1/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto url = Url::parse(c.text);
    // Every row must parse, so a false result comes from the address rule and not from a parse
    // failure.
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->is_allowed_destination(), c.allowed);
  }
}

struct ErrorCase {
  const char* name;
  CURLcode code;
  std::string text;
};

TEST(HttpErrorText, NamesTheKindOfFailureAndTheAddress) {
  const std::string url = "https://host/api/todos/";
  // A malformed address gives a message without the address. Connection, name, certificate and
  // time-out failures share one message, and redirect and body failures each get their own, ending
  // with the address in parentheses.
  const ErrorCase cases[] = {
      {"bad address", CURLE_URL_MALFORMAT, "builder error"},
      {"refused connection", CURLE_COULDNT_CONNECT,
       "error sending request for url (https://host/api/todos/)"},
      {"unknown name", CURLE_COULDNT_RESOLVE_HOST,
       "error sending request for url (https://host/api/todos/)"},
      {"certificate", CURLE_PEER_FAILED_VERIFICATION,
       "error sending request for url (https://host/api/todos/)"},
      {"time-out", CURLE_ABORTED_BY_CALLBACK,
       "error sending request for url (https://host/api/todos/)"},
      {"too many redirects", CURLE_TOO_MANY_REDIRECTS,
       "error following redirect for url (https://host/api/todos/)"},
      {"body not sent", CURLE_READ_ERROR,
       "request or response body error for url (https://host/api/todos/)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(http_error_text(c.code, url), c.text);
  }
}

}  // namespace
}  // namespace tavrin
