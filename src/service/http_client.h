#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tavrin {

enum class HttpMethod { kGet, kPost, kPatch, kDelete };

// The method as it stands in a request line ("GET").
const char* http_method_name(HttpMethod method);

struct HttpRequest {
  HttpMethod method = HttpMethod::kGet;
  // An absolute http or https address.
  std::string url;
  // The whole value of the Authorization header ("Bearer {token}"); none when absent.
  std::optional<std::string> authorization;
  // Sent with "Content-Type: application/json" when present.
  std::optional<std::string> json_body;
};

struct HttpResponse {
  int status = 0;
  // Empty when the body could not be read in full.
  std::string body;
  bool body_read_ok = true;
};

// HTTP/1.1 with TLS checked against the built-in root certificates. Redirects
// are followed (at most 10, to http and https only; the Authorization header
// stays with the scheme, host and port it was meant for). Proxies come from
// HTTP_PROXY, HTTPS_PROXY, ALL_PROXY and NO_PROXY. Connections are reused
// across the requests of one client. One request at a time.
class HttpClient {
 public:
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  // The response, whatever its status; a CliError with the client's own text
  // ("error sending request for url (...)" and the like) when none arrived.
  Result<HttpResponse> send(const HttpRequest& request);

 private:
  struct State;
  explicit HttpClient(std::unique_ptr<State> state);
  friend Result<std::unique_ptr<HttpClient>> make_http_client(int, std::string_view);

  std::unique_ptr<State> state_;
};

// A client whose wait for a response, and then the reading of its body, are
// each bounded by `seconds`.
Result<std::unique_ptr<HttpClient>> build_http_client(int seconds);

}  // namespace tavrin
