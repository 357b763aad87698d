#include "service/url.h"

#include <cstdint>

#include "morvane/server_address.h"

namespace tavrin {
namespace {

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
// stand (blanks, controls, non-ASCII, quotes and angle brackets), so that the
// address the program builds reads the same in every message.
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

// Schemes other than http and https are parsed too, so that a redirect to one
// can be refused by name.
constexpr unsigned kParseFlags = CURLU_NON_SUPPORT_SCHEME;
// What the transfer library itself uses when it follows a Location.
constexpr unsigned kRedirectFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE;

}  // namespace

std::optional<Url> Url::from_handle(Handle handle) {
  CURLU* h = handle.get();
  auto scheme = get_part(h, CURLUPART_SCHEME);
  auto host = get_part(h, CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return std::nullopt;
  *scheme = lower_ascii(*scheme);
  *host = lower_ascii(*host);
  if (curl_url_set(h, CURLUPART_SCHEME, scheme->c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
      curl_url_set(h, CURLUPART_HOST, host->c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  auto text = get_part(h, CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
  auto port = get_part(h, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!text || !port) return std::nullopt;
  Url url;
  url.has_user_ = get_part(h, CURLUPART_USER).has_value() ||
                  get_part(h, CURLUPART_PASSWORD).has_value() ||
                  get_part(h, CURLUPART_OPTIONS).has_value();
  url.handle_ = std::move(handle);
  url.text_ = std::move(*text);
  url.scheme_ = std::move(*scheme);
  url.host_ = std::move(*host);
  url.port_ = std::stoi(*port);
  return url;
}

std::optional<Url> Url::parse(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  Handle handle(curl_url());
  if (!handle) return std::nullopt;
  const std::string encoded = encode_unsafe_bytes(text);
  if (curl_url_set(handle.get(), CURLUPART_URL, encoded.c_str(), kParseFlags) != CURLUE_OK) {
    return std::nullopt;
  }
  return from_handle(std::move(handle));
}

std::optional<Url> Url::join(std::string_view reference) const {
  if (reference.find('\0') != std::string_view::npos) return std::nullopt;
  Handle handle(curl_url_dup(handle_.get()));
  if (!handle) return std::nullopt;
  const std::string text(reference);
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), kRedirectFlags) != CURLUE_OK) {
    return std::nullopt;
  }
  return from_handle(std::move(handle));
}

bool Url::is_allowed_destination() const {
  if (has_user_) return false;
  // The rule reads the authority as text: the parts connected to, rebuilt.
  const std::string authority = scheme_ + "://" + host_ + ":" + std::to_string(port_);
  return morvane::signin::is_allowed_server_address(authority);
}

}  // namespace tavrin
