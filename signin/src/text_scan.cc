/*
 * Tests text for white space and control characters by decoding one Unicode scalar at a time with
 * unicode_text and checking it against its character sets.
 */
#include "text_scan.h"

#include "unicode_text/character_sets.h"
#include "unicode_text/utf8.h"

namespace morvane::signin {

std::size_t white_space_length_at(std::string_view text, std::size_t at) {
  char32_t code_point = 0;
  const std::size_t length = unicode_text::decode_first_scalar(text.substr(at), code_point);
  return unicode_text::is_white_space(code_point) ? length : 0;
}

bool has_space_or_control(std::string_view text) {
  while (!text.empty()) {
    char32_t code_point = 0;
    const std::size_t length = unicode_text::decode_first_scalar(text, code_point);
    if (unicode_text::is_white_space(code_point) || unicode_text::is_control(code_point)) {
      return true;
    }
    // Advances by the decoded length, so a multi-byte character is tested once.
    text.remove_prefix(length);
  }
  return false;
}

}  // namespace morvane::signin
