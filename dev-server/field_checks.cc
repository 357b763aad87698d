/*
 * Checks single JSON field values as the emulated service validates them and builds its error
 * messages. Each check returns the accepted, possibly normalized, value, or records a message in
 * FieldErrors and returns nullopt. The nullable checks accept null as an empty inner optional,
 * which differs from the nullopt returned after an error. FieldErrors gathers messages per field
 * in the order they arrive and turns them into a JSON object of message arrays.
 */
#include "field_checks.h"

#include <algorithm>
#include <cctype>

#include "base/text.h"
#include "json/json_writer.h"

namespace tavrin::dev {
namespace {

// The message for null where a value is required.
constexpr const char* kNotNull = "This field may not be null.";

// Empty text is not all digits, so a missing part of a date or time fails.
bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int number_at(std::string_view text, std::size_t at, std::size_t length) {
  int value = 0;
  // Callers check the digits first; each character adds its ASCII distance from '0'.
  for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool is_real_date(std::string_view text) {
  // Only the exact YYYY-MM-DD shape of ten characters passes.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  if (!all_digits(text.substr(0, 4)) || !all_digits(text.substr(5, 2)) ||
      !all_digits(text.substr(8, 2))) {
    return false;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = number_at(text, 0, 4);
  const int month = number_at(text, 5, 2);
  const int day = number_at(text, 8, 2);
  // Rejects year 0000, month 00 or 13, and day 00 before kDays is indexed.
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  // "2023-02-29" allows 28 days and fails; "2024-02-29" allows 29 and passes.
  const int days = kDays[month - 1] + (month == 2 && is_leap_year(year) ? 1 : 0);
  return day <= days;
}

std::optional<std::string> normal_time(std::string_view text) {
  // Only "hh:mm" or "hh:mm:ss" lengths are considered.
  if (text.size() != 5 && text.size() != 8) return std::nullopt;
  if (text[2] != ':' || !all_digits(text.substr(0, 2)) || !all_digits(text.substr(3, 2))) {
    return std::nullopt;
  }
  if (text.size() == 8 && (text[5] != ':' || !all_digits(text.substr(6, 2)))) return std::nullopt;
  const int seconds = text.size() == 8 ? number_at(text, 6, 2) : 0;
  if (number_at(text, 0, 2) > 23 || number_at(text, 3, 2) > 59 || seconds > 59) {
    return std::nullopt;
  }
  // Normalized to hh:mm:ss: "09:30" becomes "09:30:00", and "09:30:15" is kept as it is.
  return std::string(text.substr(0, 5)) + (text.size() == 8 ? std::string(text.substr(5)) : ":00");
}

// The value as the service's "is not a valid choice" message shows it.
std::string shown(const JsonValue& value) {
  // Strings appear without quotes and other values as compact JSON, so 4 gives "\"4\" is not a
  // valid choice."
  return value.is_string() ? value.as_string() : write_compact_json(value);
}

}  // namespace

// A linear search keeps fields in the order of their first error and each field's messages in the
// order added.
void FieldErrors::add(std::string_view field, std::string message) {
  for (auto& [name, messages] : by_field_) {
    if (name == field) {
      messages.push_back(std::move(message));
      return;
    }
  }
  by_field_.push_back({std::string(field), {std::move(message)}});
}

// For example {"title": ["This field may not be blank."]}, one array per field.
JsonValue FieldErrors::to_json() const {
  JsonValue object = JsonValue::object();
  for (const auto& [name, messages] : by_field_) {
    JsonValue list = JsonValue::array();
    for (const std::string& message : messages) list.push_back(message);
    object.set(name, std::move(list));
  }
  return object;
}

// Type names as the service reports them, used in "Expected pk value, received str." messages;
// both integer kinds are "int".
std::string type_name(const JsonValue& value) {
  switch (value.kind()) {
    case JsonValue::Kind::kNull:
      return "NoneType";
    case JsonValue::Kind::kBool:
      return "bool";
    case JsonValue::Kind::kUnsigned:
    case JsonValue::Kind::kNegative:
      return "int";
    case JsonValue::Kind::kDouble:
      return "float";
    case JsonValue::Kind::kString:
      return "str";
    case JsonValue::Kind::kArray:
      return "list";
    case JsonValue::Kind::kObject:
      return "dict";
  }
  return "value";
}

std::optional<std::string> check_text(const JsonValue& value, const TextRule& rule,
                                      std::string_view field, FieldErrors& errors) {
  if (value.is_null()) {
    errors.add(field, kNotNull);
    return std::nullopt;
  }
  if (!value.is_string()) {
    errors.add(field, "Not a valid string.");
    return std::nullopt;
  }
  // Trimming comes before the blank and length checks, so with trim set "   " is blank.
  std::string text =
      rule.trim ? std::string(trim_white_space(value.as_string())) : value.as_string();
  if (text.empty() && !rule.allow_blank) {
    errors.add(field, "This field may not be blank.");
    return std::nullopt;
  }
  // A limit of 0 means no limit; length is counted with count_scalars, not text.size().
  if (rule.max_characters > 0 && count_scalars(text) > rule.max_characters) {
    errors.add(field, "Ensure this field has no more than " + std::to_string(rule.max_characters) +
                          " characters.");
    return std::nullopt;
  }
  return text;
}

Nullable<std::uint64_t> check_reference(const JsonValue& value, std::string_view field,
                                        FieldErrors& errors) {
  if (value.is_null()) return std::optional<std::uint64_t>();
  // Only non-negative integers pass; "7" is reported as "received str." and 2.5 as "received
  // float."
  if (!value.is_unsigned()) {
    errors.add(field, "Incorrect type. Expected pk value, received " + type_name(value) + ".");
    return std::nullopt;
  }
  return std::optional<std::uint64_t>(value.as_unsigned());
}

Nullable<std::uint64_t> check_priority(const JsonValue& value, std::string_view field,
                                       FieldErrors& errors) {
  if (value.is_null()) return std::optional<std::uint64_t>();
  // Only 1, 2 and 3 pass; 0, 4 and "2" all get the not-a-valid-choice message.
  if (value.is_unsigned() && value.as_unsigned() >= 1 && value.as_unsigned() <= 3) {
    return std::optional<std::uint64_t>(value.as_unsigned());
  }
  errors.add(field, "\"" + shown(value) + "\" is not a valid choice.");
  return std::nullopt;
}

Nullable<std::string> check_date(const JsonValue& value, std::string_view field,
                                 FieldErrors& errors) {
  if (value.is_null()) return std::optional<std::string>();
  // A valid date is returned exactly as sent, since the accepted shape is already canonical.
  if (value.is_string() && is_real_date(value.as_string())) {
    return std::optional<std::string>(value.as_string());
  }
  errors.add(field, "Date has wrong format. Use one of these formats instead: YYYY-MM-DD.");
  return std::nullopt;
}

Nullable<std::string> check_time(const JsonValue& value, std::string_view field,
                                 FieldErrors& errors) {
  if (value.is_null()) return std::optional<std::string>();
  if (value.is_string()) {
    if (auto time = normal_time(value.as_string())) return std::optional<std::string>(*time);
  }
  errors.add(field, "Time has wrong format. Use one of these formats instead: hh:mm[:ss].");
  return std::nullopt;
}

Nullable<std::uint64_t> check_whole_number(const JsonValue& value, std::uint64_t low,
                                           std::uint64_t high, std::string_view field,
                                           FieldErrors& errors) {
  if (value.is_null()) return std::optional<std::uint64_t>();
  // Negative numbers get the lower-bound message before the type check; with low 1, 0 gets it too,
  // while 2.5 gets "A valid integer is required."
  if (value.kind() == JsonValue::Kind::kNegative ||
      (value.is_unsigned() && value.as_unsigned() < low)) {
    errors.add(field, "Ensure this value is greater than or equal to " + std::to_string(low) + ".");
    return std::nullopt;
  }
  if (!value.is_unsigned()) {
    errors.add(field, "A valid integer is required.");
    return std::nullopt;
  }
  if (value.as_unsigned() > high) {
    errors.add(field, "Ensure this value is less than or equal to " + std::to_string(high) + ".");
    return std::nullopt;
  }
  return std::optional<std::uint64_t>(value.as_unsigned());
}

std::optional<bool> check_boolean(const JsonValue& value, std::string_view field,
                                  FieldErrors& errors) {
  // Only JSON booleans pass; null gets the not-null message, while 0, 1 or "true" get the boolean
  // one.
  if (value.is_bool()) return value.as_bool();
  errors.add(field, value.is_null() ? kNotNull : "Must be a valid boolean.");
  return std::nullopt;
}

std::optional<std::string> check_color(const JsonValue& value, std::string_view field,
                                       FieldErrors& errors) {
  if (value.is_null()) {
    errors.add(field, kNotNull);
    return std::nullopt;
  }
  if (value.is_string()) {
    const std::string& text = value.as_string();
    // Exactly "#" and six hex digits; "#fff" and "3b82f6" are rejected.
    const bool hex =
        text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c));
        });
    if (hex) {
      std::string lower = text;
      // Stored lower-cased, so "#3B82F6" becomes "#3b82f6".
      std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      });
      return lower;
    }
  }
  errors.add(field, "Enter a valid colour of the form #rrggbb.");
  return std::nullopt;
}

}  // namespace tavrin::dev
