#include "service/proxy_selection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tavrin {
namespace {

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
      {"http upper", {{"HTTP_PROXY", "http://p:3"}}, "http", {"http://p:3", ""}},
      {"http lower", {{"http_proxy", "http://p:4"}}, "http", {"http://p:4", ""}},
      {"https variable not for http", {{"HTTPS_PROXY", "http://p"}}, "http", {"", ""}},
      {"all proxy for both", {{"ALL_PROXY", "socks5://s:5"}}, "http", {"socks5://s:5", ""}},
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
       {{"HTTP_PROXY", "http://p"}, {"no_proxy", "*"}},
       "http",
       {"http://p", "*"}},
      {"bypass list alone does nothing", {{"NO_PROXY", "x"}}, "http", {"", ""}},
      {"other names ignored",
       {{"FTP_PROXY", "http://f"}, {"Https_Proxy", "http://m"}},
       "https",
       {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lookup = [&](const char* name) -> std::optional<std::string> {
      const auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(choose_proxy(read_proxy_environment(lookup), c.scheme), c.expected);
  }
}

}  // namespace
}  // namespace tavrin
