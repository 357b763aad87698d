#pragma once

#include <cstddef>
#include <string_view>

namespace morvane::signin {

// The byte length of the Unicode White_Space character at `at`, or 0.
std::size_t white_space_length_at(std::string_view text, std::size_t at);

// True when the text holds a Unicode White_Space character or a C0/C1
// control character (U+0000 to U+001F, U+007F to U+009F).
bool has_space_or_control(std::string_view text);

}  // namespace morvane::signin
