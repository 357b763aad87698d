// What the listener reads from the browser and what it answers.

#include <cstddef>
#include <string>
#include <string_view>

#include "morvane/callback_listener.h"
#include "text_scan.h"
#include "unicode_text/character_sets.h"
#include "unicode_text/utf8.h"

namespace morvane::signin {
namespace {

// The second piece of the line split at runs of white space: the request target.
std::string_view request_target(std::string_view line) {
  // Each pass skips a run of white space, then takes bytes up to the next white space; the second
  // pass returns its piece. For "GET /cb?code=x HTTP/1.1" that is "/cb?code=x", and a line of one
  // piece gives an empty target.
  std::size_t start = 0;
  for (int piece = 0; piece < 2; ++piece) {
    while (start < line.size()) {
      const std::size_t blank = white_space_length_at(line, start);
      if (blank == 0) break;
      start += blank;
    }
    std::size_t end = start;
    while (end < line.size() && white_space_length_at(line, end) == 0) ++end;
    if (piece == 1) return line.substr(start, end - start);
    start = end;
  }
  return {};
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form decoding: "+" is a space, "%XX" a byte, a stray "%" stays as it is.
std::string decode_query_value(std::string_view value) {
  std::string bytes;
  bytes.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '+') {
      bytes.push_back(' ');
    } else if (c == '%' && i + 2 < value.size() && hex_value(value[i + 1]) >= 0 &&
               hex_value(value[i + 2]) >= 0) {
      // Two hex digits make one byte, high digit first: "%2F" is 2*16+15 = 47, "/". "%zz", or a
      // "%" with fewer than two characters after it, falls through to the plain copy below.
      bytes.push_back(static_cast<char>(hex_value(value[i + 1]) * 16 + hex_value(value[i + 2])));
      i += 2;
    } else {
      bytes.push_back(c);
    }
  }
  // The decoded bytes need not form UTF-8, so they pass through utf8_lossy rather than being
  // returned raw.
  return unicode_text::utf8_lossy(bytes);
}

std::string page(std::string_view title, std::string_view text) {
  // Title and text go in as raw HTML; result_response passes only fixed strings.
  std::string html = "<!doctype html><html><head><meta charset=\"utf-8\"><title>";
  html += title;
  html +=
      "</title><style>body{font-family:system-ui,sans-serif;display:flex;align-items:center;"
      "justify-content:center;height:100vh;margin:0;background:#f6f7f9;color:#16181d}"
      "div{text-align:center}h1{font-size:20px;margin:0 0 8px}p{color:#6b7488;margin:0}"
      "</style></head><body><div><h1>";
  html += title;
  html += "</h1><p>";
  html += text;
  html += "</p></div></body></html>";
  return html;
}

// The values of the query of a request target (or of a whole address).
CallbackResult parse_callback_target(std::string_view target) {
  CallbackResult result;
  const std::size_t question = target.find('?');
  // Without "?" every field keeps its default-constructed value.
  if (question == std::string_view::npos) return result;
  std::string_view query = target.substr(question + 1);
  for (;;) {
    const std::size_t amp = query.find('&');
    // When no "&" is left, substr(0, npos) takes the rest, so the last pair is handled before the
    // break below.
    const std::string_view piece = query.substr(0, amp);
    // Only the first "=" splits a pair, so "state=a=b" gives "a=b"; pairs without "=" are skipped,
    // keys are compared undecoded, and a repeated key keeps its last value.
    if (const std::size_t equals = piece.find('='); equals != std::string_view::npos) {
      const std::string_view key = piece.substr(0, equals);
      const std::string_view value = piece.substr(equals + 1);
      if (key == "code") result.code = decode_query_value(value);
      if (key == "state") result.state = decode_query_value(value);
      if (key == "error") result.error = decode_query_value(value);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return result;
}

}  // namespace

CallbackResult parse_callback_line(std::string_view line) {
  return parse_callback_target(request_target(line));
}

CallbackResult parse_callback_address(std::string_view address) {
  // parse_callback_target looks for "?" anywhere, so a trimmed full address works as well as a
  // bare request target.
  return parse_callback_target(unicode_text::trim_white_space(address));
}

std::string result_response(bool signed_in) {
  const std::string html =
      signed_in
          ? page("You are signed in", "You can close this tab and go back to where you started.")
          : page("Sign-in stopped", "Nothing was shared. You can close this tab.");
  // Both outcomes answer 200; Content-Length is the page's byte count, and Connection: close asks
  // the browser not to reuse the socket.
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(html.size()) + "\r\nConnection: close\r\n\r\n" + html;
}

}  // namespace morvane::signin
