/*
 * Reads a response body as JSON; a body cut short or unparsable gives an empty value.
 */
#include "account/site_answer.h"

#include "json/json_reader.h"

namespace tavrin {

JsonValue site_answer_value(const HttpResponse& response) {
  if (!response.body_read_ok) return nullptr;
  return parse_json(response.body).value_or(JsonValue());
}

}  // namespace tavrin
