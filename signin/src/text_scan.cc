#include "text_scan.h"

#include <cstddef>
#include <cstdint>

namespace morvane::signin {
namespace {

// Invalid bytes decode to this value, which is neither white space nor control.
constexpr char32_t kNotACharacter = 0xFFFD;

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// Decodes the scalar at the start of `bytes`; returns the bytes it spans
// (one for an invalid byte).
std::size_t decode_first(std::string_view bytes, char32_t& code_point) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  code_point = kNotACharacter;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t value = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  if (bytes.size() < length) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 1;
    value = (value << 6) | (next & 0x3F);
  }
  code_point = value;
  return length;
}

// Decodes the scalar at the end of `bytes`; returns the bytes it spans.
std::size_t decode_last(std::string_view bytes, char32_t& code_point) {
  const std::size_t earliest = bytes.size() >= 4 ? bytes.size() - 4 : 0;
  for (std::size_t start = bytes.size() - 1;; --start) {
    if ((static_cast<std::uint8_t>(bytes[start]) & 0xC0) != 0x80) {
      const std::size_t length = decode_first(bytes.substr(start), code_point);
      if (start + length == bytes.size()) return length;
      break;
    }
    if (start == earliest) break;
  }
  code_point = kNotACharacter;
  return 1;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    char32_t code_point = 0;
    const std::size_t length = decode_first(text, code_point);
    if (!is_white_space(code_point)) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    char32_t code_point = 0;
    const std::size_t length = decode_last(text, code_point);
    if (!is_white_space(code_point)) break;
    text.remove_suffix(length);
  }
  return text;
}

bool has_space_or_control(std::string_view text) {
  while (!text.empty()) {
    char32_t code_point = 0;
    const std::size_t length = decode_first(text, code_point);
    if (is_white_space(code_point) || is_control(code_point)) return true;
    text.remove_prefix(length);
  }
  return false;
}

}  // namespace morvane::signin
