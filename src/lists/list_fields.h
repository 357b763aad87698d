#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tavrin {

inline constexpr std::size_t kMaxListNameCharacters = 60;

// The name trimmed of white space, 1 to 60 characters.
Result<std::string> check_list_name(std::string_view name);

// "#RRGGBB" in hexadecimal digits, returned in lower case.
Result<std::string> check_color(std::string_view color);

}  // namespace tavrin
