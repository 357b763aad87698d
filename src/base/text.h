#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin {

bool is_valid_utf8(std::string_view bytes);

// Invalid sequences become U+FFFD, one per maximal invalid subpart.
std::string utf8_lossy(std::string_view bytes);

// The Unicode White_Space property.
bool is_white_space(char32_t code_point);

// Removes Unicode White_Space from both ends of UTF-8 text.
std::string_view trim_white_space(std::string_view text);

// Unicode scalar values in valid UTF-8 text.
std::size_t count_scalars(std::string_view text);

// Writes C0 and C1 control characters as U+FFFD, so that text from elsewhere
// cannot move the cursor or rewrite what a terminal shows around it.
std::string replace_control_characters(std::string_view text);

}  // namespace tavrin
