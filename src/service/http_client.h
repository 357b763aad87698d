#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "service/http_trace.h"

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

// The most a reply's body may hold; a larger one is not read to its end.
inline constexpr std::size_t kMaxReplyBytes = std::size_t{256} * 1024 * 1024;

struct HttpResponse {
  int status = 0;
  // Empty when the body could not be read in full.
  std::string body;
  // False when the body was cut off, timed out or was larger than kMaxReplyBytes.
  bool body_read_ok = true;
  // The address that answered (after any redirect), normalised.
  std::string url;
};

// HTTP/1.1 with TLS checked against the built-in root certificates. Plain
// http goes to loopback addresses only. Redirects are followed (at most 10,
// each to an address the server address rule allows; the Authorization header
// stays with the scheme, host and port it was meant for). Proxies come from
// HTTP_PROXY, HTTPS_PROXY, ALL_PROXY and NO_PROXY; plain http uses a loopback
// proxy only. Connections are reused across the requests of one client. One
// request at a time.
class HttpClient {
 public:
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  // The response, whatever its status; a CliError with the client's own text
  // ("error sending request for url (...)" and the like) when none arrived.
  Result<HttpResponse> send(const HttpRequest& request);

  // Told the number of body bytes received so far while a body arrives (at
  // most about ten times a second); for a display of progress.
  void set_progress_listener(std::function<void(std::uint64_t bytes_received)> listener);

  // Where each exchange is traced; the sink set by set_http_trace_sink at
  // build time unless replaced here.
  void set_trace_sink(HttpTraceSink sink);

 private:
  struct State;
  explicit HttpClient(std::unique_ptr<State> state);
  friend Result<std::unique_ptr<HttpClient>> make_http_client(int, std::string_view, std::size_t);
  friend Result<std::unique_ptr<HttpClient>> build_http_client(int);

  std::unique_ptr<State> state_;
};

// A client whose wait for a response, and then the reading of its body, are
// each bounded by `seconds`.
Result<std::unique_ptr<HttpClient>> build_http_client(int seconds);

}  // namespace tavrin
