#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::signin {

bool is_valid_utf8(std::string_view bytes);

// Each maximal invalid subpart becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The byte length of the Unicode White_Space character at `at`, or 0.
std::size_t white_space_length_at(std::string_view text, std::size_t at);

}  // namespace morvane::signin
