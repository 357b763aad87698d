#include "service/proxy_selection.h"

namespace tavrin {
namespace {

std::optional<std::string> either_spelling(const EnvironmentLookup& lookup, const char* upper,
                                           const char* lower) {
  for (const char* name : {upper, lower}) {
    if (auto value = lookup(name); value && !value->empty()) return value;
  }
  return std::nullopt;
}

}  // namespace

ProxyEnvironment read_proxy_environment(const EnvironmentLookup& lookup) {
  return ProxyEnvironment{
      either_spelling(lookup, "HTTP_PROXY", "http_proxy"),
      either_spelling(lookup, "HTTPS_PROXY", "https_proxy"),
      either_spelling(lookup, "ALL_PROXY", "all_proxy"),
      either_spelling(lookup, "NO_PROXY", "no_proxy"),
  };
}

ProxyChoice choose_proxy(const ProxyEnvironment& environment, std::string_view scheme) {
  const std::optional<std::string>& specific =
      scheme == "https" ? environment.https : environment.http;
  const std::optional<std::string>& proxy = specific ? specific : environment.all;
  if (!proxy) return ProxyChoice{};
  return ProxyChoice{*proxy, environment.no_proxy.value_or("")};
}

}  // namespace tavrin
