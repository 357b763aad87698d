#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tavrin {

// The text of one JSON value that parse_json takes, kept as it came, so that an
// answer printed unchanged never becomes a JsonValue.
class JsonText {
 public:
  // Takes the text when parse_json would take it; else leaves it as it is and
  // returns nothing.
  static std::optional<JsonText> check(std::string&& text);

  // Followed by a NUL byte, which the text itself never holds.
  std::string_view text() const { return text_; }

 private:
  explicit JsonText(std::string text) : text_(std::move(text)) {}

  std::string text_;
};

}  // namespace tavrin
