#pragma once

// Text handling for the program: the UTF-8 rules and character sets it shares
// with the sign-in library (unicode_text), and what only the program needs.

#include <string>
#include <string_view>

#include "unicode_text/character_sets.h"
#include "unicode_text/utf8.h"

namespace tavrin {

using unicode_text::append_utf8;
using unicode_text::count_scalars;
using unicode_text::decode_utf8_sequence;
using unicode_text::is_valid_utf8;
using unicode_text::is_white_space;
using unicode_text::make_utf8_lossy;
using unicode_text::trim_white_space;
using unicode_text::utf8_lossy;

enum class LineFeedAndTab { kReplace, kKeep };

// Writes C0 and C1 control characters (and invalid UTF-8) as U+FFFD, so that
// text from elsewhere cannot move the cursor or rewrite what a terminal shows
// around it; with kKeep, line feeds and tabs stay, for messages of several lines.
std::string replace_control_characters(std::string_view text,
                                       LineFeedAndTab line_feed_and_tab = LineFeedAndTab::kReplace);

}  // namespace tavrin
