#include "json/json_value.h"

#include <algorithm>

namespace tavrin {

JsonValue JsonValue::object() {
  JsonValue value;
  value.data_ = Object{};
  return value;
}

void JsonValue::set(std::string key, JsonValue value) {
  auto& members = std::get<Object>(data_);
  auto at = std::lower_bound(members.begin(), members.end(), key,
                             [](const JsonMember& m, const std::string& k) { return m.key < k; });
  if (at != members.end() && at->key == key) {
    at->value = std::move(value);
  } else {
    members.insert(at, JsonMember{std::move(key), std::move(value)});
  }
}

const JsonValue* JsonValue::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  const auto& members = as_object();
  auto at = std::lower_bound(members.begin(), members.end(), key,
                             [](const JsonMember& m, std::string_view k) { return m.key < k; });
  if (at != members.end() && at->key == key) return &at->value;
  return nullptr;
}

bool operator==(const JsonValue& a, const JsonValue& b) { return a.data_ == b.data_; }

}  // namespace tavrin
