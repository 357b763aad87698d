#pragma once

#include <string_view>
#include <variant>

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/json_writer.h"

namespace tavrin {

// What a command prints: a value it made, or an answer's checked text, printed
// as it is read so that a large answer never becomes a JsonValue.
using PrintableJson = std::variant<JsonValue, JsonText>;

// The pretty text of either, as write_pretty_json writes a value.
inline bool write_pretty_json(const PrintableJson& json, std::string_view ending,
                              const JsonSink& sink) {
  return std::visit([&](const auto& held) { return write_pretty_json(held, ending, sink); }, json);
}

}  // namespace tavrin
