#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin {

bool is_valid_utf8(std::string_view bytes);

// Decodes the UTF-8 sequence at the start of non-empty `bytes` and returns its
// length, or 0 when it is invalid; `invalid_length` then holds how many bytes
// the invalid part spans. With `allow_surrogates`, encoded surrogates (as in
// WTF-8) count as valid.
std::size_t decode_utf8_sequence(std::string_view bytes, char32_t& code_point,
                                 std::size_t& invalid_length, bool allow_surrogates = false);

// Appends the UTF-8 form of a code point (a surrogate too, as WTF-8 does).
void append_utf8(std::string& out, char32_t code_point);

// Invalid sequences become U+FFFD, one per maximal invalid subpart.
std::string utf8_lossy(std::string_view bytes);

// The same in place: valid text (the common case) is only read, never copied.
void make_utf8_lossy(std::string& bytes);

// The Unicode White_Space property.
bool is_white_space(char32_t code_point);

// Removes Unicode White_Space from both ends of UTF-8 text.
std::string_view trim_white_space(std::string_view text);

// Unicode scalar values in valid UTF-8 text.
std::size_t count_scalars(std::string_view text);

enum class LineFeedAndTab { kReplace, kKeep };

// Writes C0 and C1 control characters (and invalid UTF-8) as U+FFFD, so that
// text from elsewhere cannot move the cursor or rewrite what a terminal shows
// around it; with kKeep, line feeds and tabs stay, for messages of several lines.
std::string replace_control_characters(std::string_view text,
                                       LineFeedAndTab line_feed_and_tab = LineFeedAndTab::kReplace);

}  // namespace tavrin
