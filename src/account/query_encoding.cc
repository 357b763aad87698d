/*
 * Percent-encodes a query value byte by byte, keeping only ASCII letters, digits and - . _ ~ as
 * they are.
 */
#include "account/query_encoding.h"

namespace tavrin {
namespace {

bool is_unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string encode_query_value(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (is_unreserved(c)) {
      out += c;
    } else {
      // Every other byte becomes % and two upper-case hex digits, so a space gives %20 and the
      // UTF-8 bytes of é give %C3%A9.
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace tavrin
