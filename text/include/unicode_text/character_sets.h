#pragma once

#include <string_view>

namespace unicode_text {

// The Unicode White_Space property.
bool is_white_space(char32_t code_point);

// The C0 and C1 control characters: U+0000 to U+001F and U+007F to U+009F.
bool is_control(char32_t code_point);

// Removes Unicode White_Space from both ends. Bytes that are not valid UTF-8
// count as ordinary characters, so they end the trimming.
std::string_view trim_white_space(std::string_view text);

}  // namespace unicode_text
