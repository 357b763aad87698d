#include "morvane/server_address.h"

#include <algorithm>

#include "authority.h"
#include "text_scan.h"
#include "unicode_text/character_sets.h"

namespace morvane::signin {
namespace {

constexpr std::string_view kIpv6Loopback = "[::1]";

bool is_loopback_host(std::string_view host) {
  return host == "127.0.0.1" || host == "localhost" || host == kIpv6Loopback;
}

// An empty rest, or ":" followed by at least one ASCII digit and nothing else.
bool is_port_suffix(std::string_view rest) {
  if (rest.empty()) return true;
  // ":8080" passes; a lone ":" or ":80x" does not.
  if (rest.size() == 1 || rest.front() != ':') return false;
  return std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_loopback_authority(std::string_view authority) {
  std::string_view host = authority;
  std::string_view rest;
  // "[::1]" contains colons, so it is matched whole before the split at the first colon;
  // "[::2]:80" splits to host "[" and fails.
  if (authority.starts_with(kIpv6Loopback)) {
    host = authority.substr(0, kIpv6Loopback.size());
    rest = authority.substr(kIpv6Loopback.size());
  } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    rest = authority.substr(colon);
  }
  return is_port_suffix(rest) && is_loopback_host(host);
}

}  // namespace

std::optional<std::string_view> authority_after(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  std::string_view authority = text.substr(prefix.size());
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (authority.empty() || authority.find_first_of("@\\") != std::string_view::npos ||
      has_space_or_control(authority)) {
    return std::nullopt;
  }
  return authority;
}

bool is_allowed_server_address(std::string_view text) {
  text = unicode_text::trim_white_space(text);
  if (authority_after(text, "https://")) return true;
  // Plain HTTP only to the local machine, so a token never crosses a network in clear text.
  const auto authority = authority_after(text, "http://");
  return authority && is_loopback_authority(*authority);
}

}  // namespace morvane::signin
