/*
 * Turns an HTTP status and raw reply body into a JSON value or an error message. decode_reply_body
 * makes the bytes valid UTF-8 in place, then yields null, the parsed JSON, or the whole text as a
 * string. api_reply keeps that value for 2xx and otherwise builds its error from reply_detail.
 * printable_api_reply keeps a 2xx JSON body as checked text and sends every other status through
 * api_reply.
 */
#include "service/api_reply.h"

#include <optional>

#include "base/text.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

namespace tavrin {
namespace {

// A member's message: a string, or the first element of an array when that is a string.
const std::string* member_message(const JsonValue& value) {
  if (value.is_string()) return &value.as_string();
  if (value.is_array() && !value.as_array().empty() && value.as_array().front().is_string()) {
    return &value.as_array().front().as_string();
  }
  // Numbers, objects, empty arrays and arrays led by a non-string give no message, so that member
  // is skipped.
  return nullptr;
}

std::optional<std::string> member_messages(const JsonValue& object) {
  std::optional<std::string> joined;
  for (const auto& member : object.as_object()) {
    const std::string* message = member_message(member.value);
    if (message == nullptr) continue;
    // The first message starts from an empty string and later ones add "; ", so
    // {"name":["required"],"due":"bad"} gives "name: required; due: bad" in the object's member
    // order.
    joined = joined ? *joined + "; " : std::string();
    *joined += member.key + ": " + *message;
  }
  // Stays empty when no member had a message, and reply_detail then falls back to compact JSON.
  return joined;
}

}  // namespace

JsonValue decode_reply_body(std::string bytes) {
  // Decoded where it lies: an answer may be many megabytes.
  make_utf8_lossy(bytes);
  if (trim_white_space(bytes).empty()) return JsonValue();
  if (auto parsed = parse_json(bytes)) return std::move(*parsed);
  return JsonValue(std::move(bytes));
}

std::string reply_detail(const JsonValue& value) {
  if (value.is_object()) {
    if (const JsonValue* detail = value.find("detail"); detail && detail->is_string()) {
      return detail->as_string();
    }
    if (auto messages = member_messages(value)) return std::move(*messages);
  }
  return write_compact_json(value);
}

Result<JsonValue> api_reply(int status, std::string body) {
  JsonValue value = decode_reply_body(std::move(body));
  if (status >= 200 && status <= 299) return value;
  // For example, 404 with {"detail":"Not found."} gives "Tavrin returned 404: Not found."
  return CliError("Tavrin returned " + std::to_string(status) + ": " + reply_detail(value));
}

Result<PrintableJson> printable_api_reply(int status, std::string body) {
  // An error's fields are read, so it becomes a value.
  if (status < 200 || status > 299) return api_reply(status, std::move(body)).error();
  make_utf8_lossy(body);
  if (!trim_white_space(body).empty()) {
    if (std::optional<JsonText> text = JsonText::check(std::move(body)))
      return PrintableJson(std::move(*text));
    // Text that is not JSON prints as a string value, as decode_reply_body would give it.
    return PrintableJson(JsonValue(std::move(body)));
  }
  return PrintableJson(JsonValue());
}

}  // namespace tavrin
