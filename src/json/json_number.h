#pragma once

#include <optional>
#include <string_view>

#include "json/json_value.h"

namespace tavrin {

// The value of a number token that follows JSON's grammar: an unsigned integer
// when it is a non-negative integer that fits, a negative integer when it is a
// negative integer that fits, else the nearest float; nothing when it lies
// beyond the float range. "-0" is the integer zero.
std::optional<JsonValue> json_number_value(std::string_view number);

}  // namespace tavrin
