/*
 * Converts between UTF-16 and 8-bit text one code point at a time: code_point_at joins surrogate
 * pairs on the way out, and append_unit_or_pair splits code points above U+FFFF on the way back.
 */
#include "platform/wtf8.h"

#include <cstddef>

#include "base/text.h"

namespace tavrin::platform {
namespace {

using unicode_text::kReplacementCharacter;

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool is_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The code point that starts at units[i], a surrogate pair joined; moves `i`
// to its last unit. A surrogate without its partner comes back as it is.
char32_t code_point_at(std::u16string_view units, std::size_t& i) {
  const char32_t unit = units[i];
  if (is_high_surrogate(unit) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
    ++i;
    // For example D83D DE00: 0x3D shifted left 10 is 0xF400, plus 0x200 and 0x10000, gives
    // U+1F600.
    return 0x10000 + ((unit - 0xD800) << 10) + (units[i] - 0xDC00);
  }
  return unit;
}

void append_unit_or_pair(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
    return;
  }
  // Reverses code_point_at: U+1F600 less 0x10000 is 0xF600, whose top ten bits 0x3D give D83D and
  // whose low ten bits 0x200 give DE00.
  c -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

}  // namespace

std::string wtf8_from_utf16(std::u16string_view units) {
  std::string out;
  // Each unit gives at least one byte, so the input length is a lower bound for the output.
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) append_utf8(out, code_point_at(units, i));
  return out;
}

std::u16string utf16_from_wtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  unicode_text::for_each_sequence(
      bytes, [&out](char32_t c, std::string_view) { append_unit_or_pair(out, c); },
      [&out] { out.push_back(static_cast<char16_t>(kReplacementCharacter)); },
      unicode_text::Surrogates::kValid);
  return out;
}

std::string utf8_lossy_from_utf16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t c = code_point_at(units, i);
    append_utf8(out, is_surrogate(c) ? kReplacementCharacter : c);
  }
  return out;
}

}  // namespace tavrin::platform
