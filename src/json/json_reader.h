#pragma once

#include <optional>
#include <string_view>

#include "json/json_value.h"

namespace tavrin {

// Deepest nesting accepted; a deeper text does not parse.
inline constexpr std::size_t kMaxJsonDepth = 512;

// The whole text as one JSON value (white space around it allowed), or nothing
// when it is not valid JSON in valid UTF-8.
std::optional<JsonValue> parse_json(std::string_view text);

// Whether parse_json would take the text, found without building the value.
bool is_json_text(std::string_view text);

}  // namespace tavrin
