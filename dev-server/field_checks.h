#pragma once

// The service's checks of single request fields, with its messages. A check
// that fails records its message under the field's name and returns nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json_value.h"

namespace tavrin::dev {

// Messages per field: {"title": ["This field may not be blank."]}.
class FieldErrors {
 public:
  void add(std::string_view field, std::string message);
  bool empty() const { return by_field_.empty(); }
  JsonValue to_json() const;

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> by_field_;
};

// A value that may be JSON null: outer nothing is a failed check, inner
// nothing is null.
template <class T>
using Nullable = std::optional<std::optional<T>>;

struct TextRule {
  std::size_t max_characters = 0;
  bool allow_blank = false;
  bool trim = true;  // white space at both ends is dropped before the checks
};

std::optional<std::string> check_text(const JsonValue& value, const TextRule& rule,
                                      std::string_view field, FieldErrors& errors);

// A reference to another object by id; whether it exists is the caller's part.
Nullable<std::uint64_t> check_reference(const JsonValue& value, std::string_view field,
                                        FieldErrors& errors);

// 1 (low), 2 (medium) or 3 (high).
Nullable<std::uint64_t> check_priority(const JsonValue& value, std::string_view field,
                                       FieldErrors& errors);

// "YYYY-MM-DD", a real date.
Nullable<std::string> check_date(const JsonValue& value, std::string_view field,
                                 FieldErrors& errors);

// "HH:MM" or "HH:MM:SS"; returned as "HH:MM:SS".
Nullable<std::string> check_time(const JsonValue& value, std::string_view field,
                                 FieldErrors& errors);

// A whole number from `low` to `high`.
Nullable<std::uint64_t> check_whole_number(const JsonValue& value, std::uint64_t low,
                                           std::uint64_t high, std::string_view field,
                                           FieldErrors& errors);

std::optional<bool> check_boolean(const JsonValue& value, std::string_view field,
                                  FieldErrors& errors);

// "#" and six hexadecimal digits; returned in lower case.
std::optional<std::string> check_color(const JsonValue& value, std::string_view field,
                                       FieldErrors& errors);

// The name of a JSON value's type as the service's messages call it.
std::string type_name(const JsonValue& value);

}  // namespace tavrin::dev
