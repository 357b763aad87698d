#include "base/text.h"

#include <cstdint>
#include <cstring>

namespace tavrin {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Decodes the last scalar of valid UTF-8 text; returns its length.
std::size_t last_scalar(std::string_view text, char32_t& code_point) {
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) --start;
  std::size_t unused = 0;
  const std::size_t length = decode_utf8_sequence(text.substr(start), code_point, unused);
  if (length == 0) {
    code_point = 0xFFFD;
    return 1;
  }
  return length;
}

}  // namespace

std::size_t decode_utf8_sequence(std::string_view bytes, char32_t& code_point,
                                 std::size_t& invalid_length, bool allow_surrogates) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  invalid_length = 1;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED && !allow_surrogates) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return 0;
    const std::uint8_t next = byte(i);
    const std::uint8_t min = i == 1 ? low : 0x80;
    const std::uint8_t max = i == 1 ? high : 0xBF;
    if (next < min || next > max) return 0;
    code_point = (code_point << 6) | (next & 0x3F);
    invalid_length = i + 1;
  }
  return length;
}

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

// Where the first byte of `bytes` from `i` on that is not ASCII is, or the size.
std::size_t skip_ascii(std::string_view bytes, std::size_t i) {
  // Eight bytes at a time: replies are mostly ASCII.
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  while (i + 8 <= bytes.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if ((word & kHighBits) != 0) break;
    i += 8;
  }
  while (i < bytes.size() && static_cast<std::uint8_t>(bytes[i]) < 0x80) ++i;
  return i;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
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
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t code_point = 0;
    std::size_t invalid_length = 0;
    const std::size_t length = decode_utf8_sequence(bytes.substr(i), code_point, invalid_length);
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

void make_utf8_lossy(std::string& bytes) {
  if (!is_valid_utf8(bytes)) bytes = utf8_lossy(bytes);
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    char32_t code_point = 0;
    std::size_t invalid_length = 0;
    const std::size_t length = decode_utf8_sequence(text, code_point, invalid_length);
    if (length == 0 || !is_white_space(code_point)) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    char32_t code_point = 0;
    const std::size_t length = last_scalar(text, code_point);
    if (!is_white_space(code_point)) break;
    text.remove_suffix(length);
  }
  return text;
}

std::size_t count_scalars(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string replace_control_characters(std::string_view text, LineFeedAndTab line_feed_and_tab) {
  const bool keep_layout = line_feed_and_tab == LineFeedAndTab::kKeep;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t code_point = 0;
    std::size_t invalid_length = 0;
    const std::size_t length = decode_utf8_sequence(text.substr(i), code_point, invalid_length);
    if (length == 0) {
      out += kReplacement;
      i += invalid_length;
      continue;
    }
    const bool is_layout = code_point == '\n' || code_point == '\t';
    if ((code_point <= 0x1F && !(keep_layout && is_layout)) ||
        (code_point >= 0x7F && code_point <= 0x9F)) {
      out += kReplacement;
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

}  // namespace tavrin
