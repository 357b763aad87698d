#include "json/json_writer.h"

namespace tavrin {

// Placeholders until the writers land.
std::string write_pretty_json(const JsonValue&) { return "null"; }
std::string write_compact_json(const JsonValue&) { return "null"; }

}  // namespace tavrin
