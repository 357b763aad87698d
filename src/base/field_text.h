#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tavrin {

// A name or title as an option gives it: trimmed of white space, not empty,
// and at most `max_characters` characters; else why not, naming `option`.
Result<std::string> check_field_text(std::string_view text, std::string_view option,
                                     std::size_t max_characters);

}  // namespace tavrin
