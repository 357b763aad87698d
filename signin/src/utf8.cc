/*
 * Checks and repairs UTF-8 one sequence at a time: valid_sequence_length holds the rules for one
 * sequence, is_valid_utf8 fails on the first bad one, utf8_lossy puts kReplacement in place of
 * each bad span, and white_space_length_at decodes one sequence to test it for white space.
 */
#include "utf8.h"

#include <cstddef>
#include <cstdint>

namespace morvane::signin {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid sequence at the start of `bytes`, or 0 when it is
// invalid; `invalid_length` then holds how many bytes the invalid part spans.
std::size_t valid_sequence_length(std::string_view bytes, std::size_t& invalid_length) {
  // Expects bytes to be non-empty, since byte(0) is read unchecked.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  invalid_length = 1;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  // E0 with a second byte below A0 would be overlong and ED above 9F would encode a surrogate; F0
  // below 90 is overlong and F4 above 8F passes U+10FFFF. Leads C0, C1 and F5 to FF are never
  // valid.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return 0;
    const std::uint8_t next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    // invalid_length grows with each good continuation byte, so a broken sequence is replaced as
    // one unit: E2 82 41 stops at 41 with invalid_length 2, giving one replacement and then "A".
    invalid_length = i + 1;
  }
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t invalid_length = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = valid_sequence_length(bytes.substr(i), invalid_length);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t invalid_length = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = valid_sequence_length(bytes.substr(i), invalid_length);
    if (length == 0) {
      out += kReplacement;
      i += invalid_length;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::size_t white_space_length_at(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  std::size_t invalid_length = 0;
  const std::size_t length = valid_sequence_length(rest, invalid_length);
  if (length == 0) return 0;
  char32_t c = static_cast<std::uint8_t>(rest[0]);
  if (length > 1) {
    // The lead keeps its low 7 - length bits: for E3 80 80, 0xE3 & 0x0F = 3, then (3<<6)|0 = 0xC0
    // and (0xC0<<6)|0 = 0x3000, which is in the Unicode White_Space set tested below.
    c &= 0x7F >> length;
    for (std::size_t i = 1; i < length; ++i)
      c = (c << 6) | (static_cast<std::uint8_t>(rest[i]) & 0x3F);
  }
  const bool blank = (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 ||
                     c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
                     c == 0x202F || c == 0x205F || c == 0x3000;
  return blank ? length : 0;
}

}  // namespace morvane::signin
