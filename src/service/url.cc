#include "service/url.h"

#include <curl/curl.h>

#include <cstdint>
#include <memory>

namespace tavrin {
namespace {

struct UrlHandleDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

struct CurlStringDeleter {
  void operator()(char* text) const { curl_free(text); }
};

std::optional<std::string> get_part(CURLU* handle, CURLUPart part, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(handle, part, &raw, flags) != CURLUE_OK) return std::nullopt;
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Where the path begins: after "scheme://authority" or "//authority" when the
// reference has them, else at its start.
std::size_t path_start(std::string_view text) {
  std::size_t after_scheme = 0;
  const std::size_t colon = text.find(':');
  const std::size_t delimiter = text.find_first_of("/?#");
  if (colon != std::string_view::npos && colon < delimiter) after_scheme = colon + 1;
  if (text.substr(after_scheme).starts_with("//")) {
    const std::size_t end = text.find_first_of("/?#", after_scheme + 2);
    return end == std::string_view::npos ? text.size() : end;
  }
  return after_scheme;
}

// Percent-encodes, outside the authority, the bytes a URL may not hold as they
// stand (blanks, controls, non-ASCII, quotes and angle brackets), as a URL
// parser does before sending.
std::string encode_unsafe_bytes(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const std::size_t start = path_start(text);
  std::string out(text.substr(0, start));
  for (const char c : text.substr(start)) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

// Reads a parsed address, writing scheme and host in lower case.
std::optional<Url> from_handle(CURLU* handle) {
  auto scheme = get_part(handle, CURLUPART_SCHEME);
  auto host = get_part(handle, CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return std::nullopt;
  *scheme = lower_ascii(*scheme);
  *host = lower_ascii(*host);
  if (curl_url_set(handle, CURLUPART_SCHEME, scheme->c_str(), CURLU_NON_SUPPORT_SCHEME) !=
          CURLUE_OK ||
      curl_url_set(handle, CURLUPART_HOST, host->c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  auto text = get_part(handle, CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
  auto port = get_part(handle, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!text || !port) return std::nullopt;
  return Url(std::move(*text), std::move(*scheme), std::move(*host), std::stoi(*port));
}

// Schemes other than http and https are parsed too, so that a redirect to one
// can be refused by name.
constexpr unsigned kParseFlags = CURLU_NON_SUPPORT_SCHEME;

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  UrlHandle handle(curl_url());
  if (!handle) return std::nullopt;
  const std::string encoded = encode_unsafe_bytes(text);
  if (curl_url_set(handle.get(), CURLUPART_URL, encoded.c_str(), kParseFlags) != CURLUE_OK) {
    return std::nullopt;
  }
  return from_handle(handle.get());
}

std::optional<Url> Url::join(std::string_view reference) const {
  if (reference.find('\0') != std::string_view::npos) return std::nullopt;
  UrlHandle handle(curl_url());
  if (!handle) return std::nullopt;
  const std::string encoded = encode_unsafe_bytes(reference);
  if (curl_url_set(handle.get(), CURLUPART_URL, text_.c_str(), kParseFlags) != CURLUE_OK ||
      curl_url_set(handle.get(), CURLUPART_URL, encoded.c_str(), kParseFlags) != CURLUE_OK) {
    return std::nullopt;
  }
  return from_handle(handle.get());
}

}  // namespace tavrin
