#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The proxy variables as found in the environment; an empty value counts as unset.
struct ProxyEnvironment {
  std::optional<std::string> http;      // HTTP_PROXY, http_proxy
  std::optional<std::string> https;     // HTTPS_PROXY, https_proxy
  std::optional<std::string> all;       // ALL_PROXY, all_proxy
  std::optional<std::string> no_proxy;  // NO_PROXY, no_proxy
};

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Each variable in its upper-case spelling first, then in lower case.
ProxyEnvironment read_proxy_environment(const EnvironmentLookup& lookup);

// What the transfer library is told: the proxy ("" for none, so that it reads
// no variable itself) and the hosts that bypass it ("" for none).
struct ProxyChoice {
  std::string proxy;
  std::string no_proxy;

  friend bool operator==(const ProxyChoice&, const ProxyChoice&) = default;
};

// The proxy for a request with the given (lower-case) scheme. A plain-http
// request carries its token in clear text, so it goes through a proxy only
// when that proxy is on a loopback address (127.0.0.1, localhost or [::1]);
// otherwise it goes straight to its (loopback) server.
ProxyChoice choose_proxy(const ProxyEnvironment& environment, std::string_view scheme);

// The proxy as the transfer library reads it (a missing scheme guessed as it
// guesses one), in
// its normal form, when its host is a loopback address; else nothing.
std::optional<std::string> loopback_proxy(std::string_view proxy);

}  // namespace tavrin
