/*
 * Reads the proxy variables through a caller-supplied lookup and picks the proxy to give libcurl
 * for a request's scheme. read_proxy_environment gathers the variables and choose_proxy picks one.
 * For any scheme but "https", choose_proxy keeps a proxy only when loopback_proxy accepts it.
 * loopback_proxy parses the proxy with libcurl's URL parser and judges its host by the server
 * address rule.
 */
#include "service/proxy_selection.h"

#include <curl/curl.h>

#include <memory>

#include "morvane/server_address.h"

namespace tavrin {
namespace {

// The upper-case spelling wins unless it is unset or empty, so HTTP_PROXY="" with
// http_proxy="localhost:3128" gives "localhost:3128".
std::optional<std::string> either_spelling(const EnvironmentLookup& lookup, const char* upper,
                                           const char* lower) {
  for (const char* name : {upper, lower}) {
    if (auto value = lookup(name); value && !value->empty()) return value;
  }
  return std::nullopt;
}

struct UrlHandleDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
struct CurlStringDeleter {
  void operator()(char* text) const { curl_free(text); }
};

// curl_url_get allocates the text; the unique_ptr frees it with curl_free after the copy, even if
// the copy throws. A missing part or any parse error gives nothing.
std::optional<std::string> get_part(CURLU* handle, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(handle, part, &raw, 0) != CURLUE_OK) return std::nullopt;
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

}  // namespace

std::optional<std::string> loopback_proxy(std::string_view proxy) {
  std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
  const std::string text(proxy);
  // c_str() would cut the text at an embedded NUL, so libcurl would parse a shorter address than
  // the one given; such text is refused. The flags let a scheme-less "localhost:3128" and schemes
  // libcurl does not itself support still parse.
  if (!handle || text.find('\0') != std::string::npos ||
      curl_url_set(handle.get(), CURLUPART_URL, text.c_str(),
                   CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  const auto host = get_part(handle.get(), CURLUPART_HOST);
  // The loopback test of the server address rule, on the host alone.
  if (!host || !morvane::signin::is_allowed_server_address("http://" + *host)) return std::nullopt;
  // The proxy comes back in libcurl's normal form, with the guessed scheme written out.
  return get_part(handle.get(), CURLUPART_URL);
}

ProxyEnvironment read_proxy_environment(const EnvironmentLookup& lookup) {
  return ProxyEnvironment{
      either_spelling(lookup, "HTTP_PROXY", "http_proxy"),
      either_spelling(lookup, "HTTPS_PROXY", "https_proxy"),
      either_spelling(lookup, "ALL_PROXY", "all_proxy"),
      either_spelling(lookup, "NO_PROXY", "no_proxy"),
  };
}

// Only the exact scheme "https" reads HTTPS_PROXY; every other scheme reads HTTP_PROXY. ALL_PROXY
// is used only when the specific variable is unset.
ProxyChoice choose_proxy(const ProxyEnvironment& environment, std::string_view scheme) {
  const std::optional<std::string>& specific =
      scheme == "https" ? environment.https : environment.http;
  const std::optional<std::string>& proxy = specific ? specific : environment.all;
  if (!proxy) return ProxyChoice{};
  if (scheme != "https") {
    auto loopback = loopback_proxy(*proxy);
    // A non-loopback proxy for plain http gives an empty choice: no proxy, and NO_PROXY is dropped
    // as well.
    if (!loopback) return ProxyChoice{};
    return ProxyChoice{std::move(*loopback), environment.no_proxy.value_or("")};
  }
  // For https, the proxy text goes on as found, without parsing or normalising.
  return ProxyChoice{*proxy, environment.no_proxy.value_or("")};
}

}  // namespace tavrin
