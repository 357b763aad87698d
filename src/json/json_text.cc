/*
 * Keeps a text only once is_json_text accepts it; otherwise it leaves the caller's string unmoved.
 */
#include "json/json_text.h"

#include "json/json_reader.h"

namespace tavrin {

std::optional<JsonText> JsonText::check(std::string&& text) {
  if (!is_json_text(text)) return std::nullopt;
  return JsonText(std::move(text));
}

}  // namespace tavrin
