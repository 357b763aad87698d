#include "base/text.h"

#include <cstddef>

namespace tavrin {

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
      out += unicode_text::kReplacementCharacterUtf8;
      i += invalid_length;
      continue;
    }
    const bool is_layout = code_point == '\n' || code_point == '\t';
    if (unicode_text::is_control(code_point) && !(keep_layout && is_layout)) {
      out += unicode_text::kReplacementCharacterUtf8;
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

}  // namespace tavrin
