/*
 * Decodes, validates, repairs and counts UTF-8. decode_utf8_sequence is the core: it checks the
 * byte ranges of one sequence, reports the maximal invalid subpart, and is used by every other
 * reader here. is_valid_utf8 skips ASCII runs a word at a time. utf8_lossy and make_utf8_lossy
 * copy only when the text is invalid.
 */
#include "unicode_text/utf8.h"

#include <cstdint>
#include <cstring>

namespace unicode_text {
namespace {

std::uint8_t byte_at(std::string_view bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}

bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Where the first byte of `bytes` from `i` on that is not ASCII is, or the size.
std::size_t skip_ascii(std::string_view bytes, std::size_t i) {
  // Eight bytes at a time: replies are mostly ASCII.
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  // Tests eight bytes with a single mask. memcpy avoids unaligned reads.
  while (i + 8 <= bytes.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if ((word & kHighBits) != 0) break;
    i += 8;
  }
  while (i < bytes.size() && byte_at(bytes, i) < 0x80) ++i;
  return i;
}

}  // namespace

std::size_t decode_utf8_sequence(std::string_view bytes, char32_t& code_point,
                                 std::size_t& invalid_length, Surrogates surrogates) {
  const std::uint8_t lead = byte_at(bytes, 0);
  invalid_length = 1;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  std::size_t length = 0;
  // Narrowing the second byte's range rejects overlong forms (E0, F0), surrogates (ED, unless they
  // are allowed) and anything above U+10FFFF (F4).
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED && surrogates == Surrogates::kInvalid) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    // A sequence cut off by the end of input is invalid. invalid_length then covers the bytes that
    // were read.
    if (i >= bytes.size()) return 0;
    const std::uint8_t next = byte_at(bytes, i);
    const std::uint8_t min = i == 1 ? low : 0x80;
    const std::uint8_t max = i == 1 ? high : 0xBF;
    if (next < min || next > max) return 0;
    // For example, C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
    code_point = (code_point << 6) | (next & 0x3F);
    // Tracking the valid prefix makes E2 82 41 invalid with length 2, so the 41 is decoded next as
    // a character of its own.
    invalid_length = i + 1;
  }
  return length;
}

std::size_t decode_first_scalar(std::string_view bytes, char32_t& code_point) {
  std::size_t invalid_length = 0;
  const std::size_t length = decode_utf8_sequence(bytes, code_point, invalid_length);
  if (length != 0) return length;
  code_point = kReplacementCharacter;
  return 1;
}

std::size_t decode_last_scalar(std::string_view bytes, char32_t& code_point) {
  // A sequence is at most four bytes long.
  const std::size_t earliest = bytes.size() >= 4 ? bytes.size() - 4 : 0;
  // Steps back over continuation bytes, at most four bytes from the end, to the byte that could
  // start the last sequence.
  for (std::size_t start = bytes.size() - 1;; --start) {
    if (!is_continuation(byte_at(bytes, start))) {
      const std::size_t length = decode_first_scalar(bytes.substr(start), code_point);
      // If the sequence found does not end exactly at the end, the last byte is a stray and reads
      // as U+FFFD.
      if (start + length == bytes.size()) return length;
      break;
    }
    if (start == earliest) break;
  }
  code_point = kReplacementCharacter;
  return 1;
}

// Nothing is validated: a surrogate becomes three bytes, as in WTF-8.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (byte_at(bytes, i) < 0x80) {
      i = skip_ascii(bytes, i);
      continue;
    }
    char32_t code_point = 0;
    std::size_t invalid_length = 0;
    const std::size_t length = decode_utf8_sequence(bytes.substr(i), code_point, invalid_length);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  // The output can exceed the input, since a single invalid byte becomes the three-byte U+FFFD.
  out.reserve(bytes.size());
  for_each_sequence(
      bytes, [&out](char32_t, std::string_view sequence) { out.append(sequence); },
      [&out] { out += kReplacementCharacterUtf8; });
  return out;
}

void make_utf8_lossy(std::string& bytes) {
  if (!is_valid_utf8(bytes)) bytes = utf8_lossy(bytes);
}

// This is correct only for valid UTF-8: each non-continuation byte starts one scalar. The
// 1020-byte `wide` title counts as 255.
std::size_t count_scalars(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    if (!is_continuation(static_cast<std::uint8_t>(c))) ++count;
  }
  return count;
}

}  // namespace unicode_text
