#pragma once

#include <string_view>

namespace morvane::signin {

// Removes Unicode White_Space from both ends. Bytes that are not valid UTF-8
// count as ordinary characters.
std::string_view trim_white_space(std::string_view text);

// True when the text holds a Unicode White_Space character or a C0/C1
// control character (U+0000 to U+001F, U+007F to U+009F).
bool has_space_or_control(std::string_view text);

}  // namespace morvane::signin
