#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tavrin {

// Where the HTTP client writes its one-line account of each exchange, for
// support (TAVRIN_DEBUG=http). Never given a token or a body.
using HttpTraceSink = std::function<void(std::string_view line)>;

// Whether TAVRIN_DEBUG, words separated by commas, holds "http".
bool http_trace_wanted();

// Every client built after this call traces to `sink` (none: no trace).
void set_http_trace_sink(HttpTraceSink sink);
const HttpTraceSink& http_trace_sink();

// The address as a trace line shows it: the values of query parameters that
// could carry a secret (code, code_verifier, token) replaced, and no user name
// or password.
std::string address_for_trace(std::string_view url);

// One exchange's line: "http: GET {url} via {proxy} -> {status or failure},
// {bytes} bytes, {ms} ms" ("via {proxy}" only when a proxy was used).
struct TracedExchange {
  std::string_view method;
  std::string_view url;
  std::string_view proxy;  // empty: none
  int status = 0;          // 0: no response; then `failure` says why
  std::string_view failure;
  long long bytes = 0;
  long long milliseconds = 0;
};
std::string trace_line(const TracedExchange& exchange);

}  // namespace tavrin
