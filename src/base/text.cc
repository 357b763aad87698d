/*
 * Rewrites text for a terminal by walking its UTF-8 sequences and copying each one unless it must
 * become U+FFFD.
 */
#include "base/text.h"

#include <cstddef>

namespace tavrin {

std::string replace_control_characters(std::string_view text, LineFeedAndTab line_feed_and_tab) {
  const bool keep_layout = line_feed_and_tab == LineFeedAndTab::kKeep;
  std::string out;
  out.reserve(text.size());
  const auto replace = [&out] { out += unicode_text::kReplacementCharacterUtf8; };
  // The last argument handles invalid sequences, which get the same U+FFFD as control characters.
  unicode_text::for_each_sequence(
      text,
      [&](char32_t code_point, std::string_view sequence) {
        const bool is_layout = code_point == '\n' || code_point == '\t';
        // With kReplace, line feeds and tabs are replaced too, so the text stays on one line.
        if (unicode_text::is_control(code_point) && !(keep_layout && is_layout)) {
          replace();
        } else {
          out.append(sequence);
        }
      },
      replace);
  return out;
}

}  // namespace tavrin
