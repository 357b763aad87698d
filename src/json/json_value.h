#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tavrin {

struct JsonMember;

// A JSON value. Numbers are an unsigned 64-bit integer, a negative signed
// 64-bit integer, or a 64-bit float. An object holds each key once and keeps
// its members in ascending byte order of the keys.
class JsonValue {
 public:
  using Array = std::vector<JsonValue>;
  using Object = std::vector<JsonMember>;
  enum class Kind { kNull, kBool, kUnsigned, kNegative, kDouble, kString, kArray, kObject };

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}  // NOLINT: implicit, like every constructor below
  JsonValue(bool value) : data_(value) {}
  template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>) JsonValue(I value) {
    if constexpr (std::is_signed_v<I>) {
      if (value < 0) {
        data_ = static_cast<std::int64_t>(value);
        return;
      }
    }
    data_ = static_cast<std::uint64_t>(value);
  }
  JsonValue(double value) : data_(value) {}
  JsonValue(std::string value) : data_(std::move(value)) {}
  JsonValue(std::string_view value) : data_(std::string(value)) {}
  JsonValue(const char* value) : data_(std::string(value)) {}
  JsonValue(Array value) : data_(std::move(value)) {}

  static JsonValue array() { return JsonValue(Array{}); }
  static JsonValue object();
  // An object of these members in any order; of members sharing a key, the
  // last one stays, as a reader of JSON text expects.
  static JsonValue object(Object members);

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::kNull; }
  bool is_bool() const { return kind() == Kind::kBool; }
  bool is_unsigned() const { return kind() == Kind::kUnsigned; }
  bool is_negative() const { return kind() == Kind::kNegative; }
  bool is_double() const { return kind() == Kind::kDouble; }
  bool is_string() const { return kind() == Kind::kString; }
  bool is_array() const { return kind() == Kind::kArray; }
  bool is_object() const { return kind() == Kind::kObject; }

  bool as_bool() const { return std::get<bool>(data_); }
  std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(data_); }
  std::int64_t as_negative() const { return std::get<std::int64_t>(data_); }
  double as_double() const { return std::get<double>(data_); }
  const std::string& as_string() const { return std::get<std::string>(data_); }
  const Array& as_array() const { return std::get<Array>(data_); }
  Array& as_array() { return std::get<Array>(data_); }
  const Object& as_object() const { return std::get<Object>(data_); }

  // Object: inserts the member in key order, or replaces the value of that key.
  void set(std::string key, JsonValue value);
  // Object: the member's value, or nullptr.
  const JsonValue* find(std::string_view key) const;
  // Array: appends an element.
  void push_back(JsonValue value) { as_array().push_back(std::move(value)); }

  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array,
               Object>
      data_;
};

struct JsonMember {
  std::string key;
  JsonValue value;

  friend bool operator==(const JsonMember& a, const JsonMember& b) = default;
};

}  // namespace tavrin
