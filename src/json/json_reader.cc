#include "json/json_reader.h"

namespace tavrin {

// Placeholder until the reader lands.
std::optional<JsonValue> parse_json(std::string_view) { return std::nullopt; }

}  // namespace tavrin
