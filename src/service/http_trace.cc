/*
 * Decides whether HTTP tracing was asked for, holds the process-wide sink and formats one trace
 * line per exchange. trace_line writes method, address, optional proxy, status or failure, bytes
 * and milliseconds. Every address first goes through address_for_trace, which drops the fragment
 * and user information and replaces the values of secret query parameters.
 */
#include "service/http_trace.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/platform.h"

namespace tavrin {
namespace {

HttpTraceSink& sink_slot() {
  // A function-local static, built on first use and empty until set_http_trace_sink fills it.
  static HttpTraceSink sink;
  return sink;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A parameter name percent-decoded and in lower case, for comparison only.
std::string plain_name(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // A '%' needs two hex digits after it to be decoded; otherwise it stays as a literal
    // character.
    if (c == '%' && i + 2 < name.size() && hex_value(name[i + 1]) >= 0 &&
        hex_value(name[i + 2]) >= 0) {
      // Lower case is applied after decoding, so "%54oken" becomes "token" and still counts as
      // secret.
      c = static_cast<char>(hex_value(name[i + 1]) * 16 + hex_value(name[i + 2]));
      i += 2;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out += c;
  }
  return out;
}

bool is_secret_name(std::string_view name) {
  constexpr std::array<std::string_view, 3> kSecrets = {"code", "code_verifier", "token"};
  const std::string plain = plain_name(name);
  for (const auto secret : kSecrets) {
    if (plain == secret) return true;
  }
  return false;
}

std::string redacted_query(std::string_view query) {
  std::string out;
  while (true) {
    const std::size_t end = query.find('&');
    const std::string_view parameter = query.substr(0, end);
    const std::size_t equals = parameter.find('=');
    const std::string_view name = parameter.substr(0, equals);
    // A parameter with no '=' is copied as it stands; "a=1&token=xyz" becomes
    // "a=1&token=REDACTED".
    if (equals != std::string_view::npos && is_secret_name(name)) {
      out += std::string(name) + "=REDACTED";
    } else {
      out += parameter;
    }
    if (end == std::string_view::npos) break;
    out += '&';
    // Empty parameters, as in "a=1&&b=2", keep their separators.
    query.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace

bool http_trace_wanted() {
  const auto value = platform::environment_variable("TAVRIN_DEBUG");
  if (!value) return false;
  std::string_view words = *value;
  while (true) {
    const std::size_t comma = words.find(',');
    // TAVRIN_DEBUG is a comma-separated list matched word for word with no trimming, so "sql,http"
    // turns tracing on and " http" does not.
    if (words.substr(0, comma) == "http") return true;
    if (comma == std::string_view::npos) return false;
    words.remove_prefix(comma + 1);
  }
}

void set_http_trace_sink(HttpTraceSink sink) { sink_slot() = std::move(sink); }

const HttpTraceSink& http_trace_sink() { return sink_slot(); }

std::string address_for_trace(std::string_view url) {
  // A fragment is never sent; leaving it out leaves nothing to redact in it.
  url = url.substr(0, url.find('#'));
  // A proxy may be written without its scheme: the authority then leads.
  const std::size_t scheme_end = url.find("://");
  const std::size_t authority_start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
  const std::size_t authority_end = url.find_first_of("/?", authority_start);
  std::string_view authority = url.substr(authority_start, authority_end - authority_start);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string out = std::string(url.substr(0, authority_start)) + std::string(authority);
  // With no path or query after the authority, nothing more is added.
  url = authority_end == std::string_view::npos ? std::string_view() : url.substr(authority_end);
  const std::size_t question = url.find('?');
  out += url.substr(0, question);
  if (question != std::string_view::npos) {
    out += '?';
    out += redacted_query(url.substr(question + 1));
  }
  return out;
}

std::string trace_line(const TracedExchange& exchange) {
  std::string line =
      "http: " + std::string(exchange.method) + " " + address_for_trace(exchange.url);
  if (!exchange.proxy.empty()) line += " via " + address_for_trace(exchange.proxy);
  line += " -> ";
  // A status of 0 means no reply arrived, so the failure text is shown instead.
  line += exchange.status != 0 ? std::to_string(exchange.status)
                               : "failed (" + std::string(exchange.failure) + ")";
  line += ", " + std::to_string(exchange.bytes) + " bytes, " +
          std::to_string(exchange.milliseconds) + " ms";
  return line;
}

}  // namespace tavrin
