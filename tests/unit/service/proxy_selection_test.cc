/*
 * Checks that choose_proxy, fed by read_proxy_environment through a fake variable lookup, picks
 * the request scheme's own proxy variable first, then ALL_PROXY, and hands on the NO_PROXY list
 * unchanged. The second test checks that plain-http requests only go through a loopback proxy,
 * while https requests keep any proxy they are given. Each table row runs under SCOPED_TRACE, so a
 * failure names its case.
 */
#include "service/proxy_selection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tavrin {
namespace {

// One table row: the variables set, as name to value; the request scheme; and the ProxyChoice
// expected, written as {proxy, bypass list}.
struct ProxyCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::string scheme;
  ProxyChoice expected;
};

TEST(ChooseProxy, TakesTheSchemesVariableThenAllProxyInEitherSpelling) {
  const ProxyCase cases[] = {
      {"none", {}, "https", {"", ""}},
      {"https upper", {{"HTTPS_PROXY", "http://p:1"}}, "https", {"http://p:1", ""}},
      {"https lower", {{"https_proxy", "http://p:2"}}, "https", {"http://p:2", ""}},
      {"upper before lower",
       {{"HTTPS_PROXY", "http://u"}, {"https_proxy", "http://l"}},
       "https",
       {"http://u", ""}},
      {"empty upper falls to lower",
       {{"HTTPS_PROXY", ""}, {"https_proxy", "http://l"}},
       "https",
       {"http://l", ""}},
      {"http variable not for https", {{"HTTP_PROXY", "http://p"}}, "https", {"", ""}},
      {"http upper", {{"HTTP_PROXY", "http://127.0.0.1:3"}}, "http", {"http://127.0.0.1:3/", ""}},
      {"http lower", {{"http_proxy", "http://localhost:4"}}, "http", {"http://localhost:4/", ""}},
      {"https variable not for http", {{"HTTPS_PROXY", "http://p"}}, "http", {"", ""}},
      {"all proxy for https", {{"ALL_PROXY", "socks5://s:5"}}, "https", {"socks5://s:5", ""}},
      {"all proxy for http",
       {{"ALL_PROXY", "socks5://127.0.0.1:5"}},
       "http",
       {"socks5://127.0.0.1:5/", ""}},
      {"all proxy lower", {{"all_proxy", "http://a"}}, "https", {"http://a", ""}},
      {"scheme variable before all",
       {{"ALL_PROXY", "http://a"}, {"HTTPS_PROXY", "http://s"}},
       "https",
       {"http://s", ""}},
      {"bypass list passed on",
       {{"HTTPS_PROXY", "http://p"}, {"NO_PROXY", "localhost,.corp"}},
       "https",
       {"http://p", "localhost,.corp"}},
      {"bypass list lower",
       {{"HTTP_PROXY", "http://[::1]"}, {"no_proxy", "*"}},
       "http",
       {"http://[::1]/", "*"}},
      {"bypass list alone does nothing", {{"NO_PROXY", "x"}}, "http", {"", ""}},
      {"other names ignored",
       {{"FTP_PROXY", "http://f"}, {"Https_Proxy", "http://m"}},
       "https",
       {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An absent name gives std::nullopt rather than "", so an unset variable stays distinct from
    // an empty one. The "empty upper falls to lower" row depends on this.
    const auto lookup = [&](const char* name) -> std::optional<std::string> {
      const auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(choose_proxy(read_proxy_environment(lookup), c.scheme), c.expected);
  }
}

// A plain-http request carries its token in clear text: only a proxy on the
// machine itself may see it; any other proxy is passed by, the request going
// straight to its loopback server. HTTPS requests keep whatever proxy is named.
TEST(ChooseProxy, PlainHttpGoesOnlyThroughALoopbackProxy) {
  struct Case {
    const char* name;
    std::string proxy;
    std::string http_choice;  // "" for none
  } cases[] = {
      {"named host", "http://proxy.example:3128", ""},
      {"host without scheme", "proxy.example:3128", ""},
      {"other loopback number", "http://127.0.0.2:3128", ""},
      {"private address", "http://10.0.0.5:3128", ""},
      {"host that starts like loopback", "http://127.0.0.1.example:3128", ""},
      {"localhost under another name", "http://localhost.example:3128", ""},
      {"user name before a loopback-looking host", "http://127.0.0.1@proxy.example:3128", ""},
      {"not an address", "http://[::1:3128", ""},
      {"ipv4 loopback", "http://127.0.0.1:3128", "http://127.0.0.1:3128/"},
      {"loopback without scheme", "127.0.0.1:3128", "http://127.0.0.1:3128/"},
      {"localhost", "http://localhost:3128", "http://localhost:3128/"},
      {"ipv6 loopback", "http://[::1]:3128", "http://[::1]:3128/"},
      {"socks on loopback", "socks5h://127.0.0.1:1080", "socks5h://127.0.0.1:1080/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same proxy is put in the first two fields and the rest are left empty, so that both the
    // http and the https choice have something to accept or refuse.
    const ProxyEnvironment environment{c.proxy, c.proxy, std::nullopt, std::nullopt};
    EXPECT_EQ(choose_proxy(environment, "http").proxy, c.http_choice);
    EXPECT_EQ(choose_proxy(environment, "https").proxy, c.proxy);
  }
}

}  // namespace
}  // namespace tavrin
