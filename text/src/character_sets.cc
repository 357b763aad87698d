/*
 * Classifies code points as Unicode white space or C0/C1 controls, and trims white space from both
 * ends of UTF-8 text. Trimming decodes one scalar at a time from each end through the utf8
 * helpers.
 */
#include "unicode_text/character_sets.h"

#include <cstddef>

#include "unicode_text/utf8.h"

namespace unicode_text {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    char32_t code_point = 0;
    const std::size_t length = decode_first_scalar(text, code_point);
    // An invalid byte decodes as U+FFFD, which is not white space, so it stops the trimming.
    if (!is_white_space(code_point)) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    char32_t code_point = 0;
    // Decoding from the end removes a multi-byte blank in one step. For example, a two-byte blank
    // is dropped as two bytes.
    const std::size_t length = decode_last_scalar(text, code_point);
    if (!is_white_space(code_point)) break;
    text.remove_suffix(length);
  }
  return text;
}

}  // namespace unicode_text
