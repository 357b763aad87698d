#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// An absolute http(s)-style address as the HTTP client sends and reports it:
// scheme and host in lower case, the scheme's default port dropped, an empty
// path written as "/", characters that may not stand in a URL percent-encoded.
// It keeps the transfer library's own parse of the address, which is what the
// request is then sent to, so that the address checked is the one connected to.
class Url {
 public:
  // Nothing when the text is not an absolute URL with a host, or its port is
  // above 65535.
  static std::optional<Url> parse(std::string_view text);

  // The address a redirect's Location (absolute or relative) leads to,
  // resolved as the transfer library resolves a redirect.
  std::optional<Url> join(std::string_view reference) const;

  const std::string& text() const { return text_; }
  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }
  int port() const { return port_; }

  // Same scheme, host and port: where credentials may follow a redirect.
  bool same_origin(const Url& other) const {
    return scheme_ == other.scheme_ && host_ == other.host_ && port_ == other.port_;
  }

  // The server address rule on what a request would connect to: https
  // anywhere, plain http only to a loopback host; no user name.
  bool is_allowed_destination() const;

  // The parsed address, for the transfer library (CURLOPT_CURLU).
  CURLU* handle() const { return handle_.get(); }

 private:
  struct HandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
  };
  using Handle = std::unique_ptr<CURLU, HandleDeleter>;

  static std::optional<Url> from_handle(Handle handle);

  Handle handle_;
  std::string text_;
  std::string scheme_;
  std::string host_;
  int port_ = 0;
  bool has_user_ = false;
};

}  // namespace tavrin
