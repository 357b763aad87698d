#pragma once

#include <string>

#include "json/json_value.h"

namespace tavrin {

// Two-space indentation, members in key order; no final line feed.
std::string write_pretty_json(const JsonValue& value);

// No white space between tokens: request bodies and message details.
std::string write_compact_json(const JsonValue& value);

}  // namespace tavrin
