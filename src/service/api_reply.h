#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "json/json_value.h"
#include "json/printable_json.h"

namespace tavrin {

// A reply body as a value: null when blank, the parsed JSON when it is JSON,
// else a string holding the whole text (invalid UTF-8 replaced by U+FFFD).
JsonValue decode_reply_body(std::string bytes);

// One line that says why the service refused: its "detail" text, else each
// member's first message, else the value's compact JSON text.
std::string reply_detail(const JsonValue& value);

// The value of a 2xx reply, or "Tavrin returned {status}: {detail}".
Result<JsonValue> api_reply(int status, std::string body);

// The same for printing: a 2xx JSON answer as checked text, which never becomes
// a JsonValue; anything else as api_reply gives it.
Result<PrintableJson> printable_api_reply(int status, std::string body);

}  // namespace tavrin
