#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tavrin {

// An absolute http(s)-style address as the HTTP client sends and reports it:
// scheme and host in lower case, the scheme's default port dropped, an empty
// path written as "/", characters that may not stand in a URL percent-encoded.
class Url {
 public:
  Url(std::string text, std::string scheme, std::string host, int port)
      : text_(std::move(text)), scheme_(std::move(scheme)), host_(std::move(host)), port_(port) {}

  // Nothing when the text is not an absolute URL with a host, or its port is
  // above 65535.
  static std::optional<Url> parse(std::string_view text);

  // The address a redirect's Location (absolute or relative) leads to.
  std::optional<Url> join(std::string_view reference) const;

  const std::string& text() const { return text_; }
  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }
  int port() const { return port_; }

  // Same scheme, host and port: where credentials may follow a redirect.
  bool same_origin(const Url& other) const {
    return scheme_ == other.scheme_ && host_ == other.host_ && port_ == other.port_;
  }

 private:
  std::string text_;
  std::string scheme_;
  std::string host_;
  int port_ = 0;
};

}  // namespace tavrin
