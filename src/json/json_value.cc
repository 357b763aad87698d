/*
 * Builds JSON objects as vectors of members kept in ascending key order with each key once, and
 * looks members up in them. object(members) sorts a copy stably and then drops all but the last
 * member of each key, so set and find can binary-search with lower_bound. Equality compares the
 * stored alternatives directly, which works because every object is kept in this one canonical
 * order.
 */
#include "json/json_value.h"

#include <algorithm>
#include <iterator>

namespace tavrin {
namespace {

bool key_less(const JsonMember& a, const JsonMember& b) { return a.key < b.key; }

// Objects in answers are small; an insertion sort avoids the buffer that
// std::stable_sort allocates for each of thousands of them.
constexpr std::size_t kInsertionSortLimit = 24;

void insertion_sort_by_key(JsonValue::Object& members) {
  for (std::size_t i = 1; i < members.size(); ++i) {
    if (!key_less(members[i], members[i - 1])) continue;
    JsonMember moving = std::move(members[i]);
    std::size_t j = i;
    // A do-while suits here because members[i] is already known to sort before members[i - 1], so
    // at least one shift happens. For keys b, c, a: at i = 2, c and then b shift right and a lands
    // at 0.
    do {
      members[j] = std::move(members[j - 1]);
      --j;
    } while (j > 0 && key_less(moving, members[j - 1]));
    members[j] = std::move(moving);
  }
}

// After a stable sort, equal keys sit together in input order: keep the last of each run.
void keep_last_of_equal_keys(JsonValue::Object& members) {
  auto out = members.begin();
  for (auto at = members.begin(); at != members.end();) {
    auto last = at;
    while (std::next(last) != members.end() && std::next(last)->key == at->key) ++last;
    // Skipping the move when out and last coincide avoids moving a member onto itself.
    if (out != last) *out = std::move(*last);
    ++out;
    at = std::next(last);
  }
  members.erase(out, members.end());
}

}  // namespace

JsonValue JsonValue::object() {
  JsonValue value;
  value.data_ = Object{};
  return value;
}

JsonValue JsonValue::object(Object members) {
  // Both sorts are stable, since equal keys never pass each other, so duplicates keep their input
  // order and the last one survives the step below.
  if (!std::is_sorted(members.begin(), members.end(), key_less)) {
    if (members.size() <= kInsertionSortLimit) {
      insertion_sort_by_key(members);
    } else {
      std::stable_sort(members.begin(), members.end(), key_less);
    }
  }
  // This runs even on sorted input, because sorted input can still hold repeated keys.
  keep_last_of_equal_keys(members);
  JsonValue value;
  value.data_ = std::move(members);
  return value;
}

void JsonValue::set(std::string key, JsonValue value) {
  // Calling set on anything but an object throws std::bad_variant_access.
  auto& members = std::get<Object>(data_);
  auto at = std::lower_bound(members.begin(), members.end(), key,
                             [](const JsonMember& m, const std::string& k) { return m.key < k; });
  // lower_bound gives the first member not below key, so an equal key there is replaced and any
  // other position is where insertion keeps the order.
  if (at != members.end() && at->key == key) {
    at->value = std::move(value);
  } else {
    members.insert(at, JsonMember{std::move(key), std::move(value)});
  }
}

const JsonValue* JsonValue::find(std::string_view key) const {
  // Unlike set, a lookup on a non-object gives nullptr rather than throwing.
  if (!is_object()) return nullptr;
  const auto& members = as_object();
  auto at = std::lower_bound(members.begin(), members.end(), key,
                             [](const JsonMember& m, std::string_view k) { return m.key < k; });
  if (at != members.end() && at->key == key) return &at->value;
  return nullptr;
}

bool operator==(const JsonValue& a, const JsonValue& b) { return a.data_ == b.data_; }

}  // namespace tavrin
