/*
 * Turns a list reference from the command line into a list id by matching it against the directory
 * that the server returns for categories/. A reference made only of decimal digits is first tried
 * as an id. When no element has that id, or the reference is not all digits, it is compared
 * exactly with the list names, and exactly one list must match.
 */
#include "lists/list_reference.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {
namespace {

bool is_all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The element's "id" when it is a non-negative integer.
std::optional<std::uint64_t> list_id_of(const JsonValue& element) {
  const JsonValue* id = element.find("id");
  // An id that is missing or is not an unsigned number leaves the element unmatched, whether it is
  // looked up by id or by name.
  if (id == nullptr || !id->is_unsigned()) return std::nullopt;
  return id->as_unsigned();
}

bool has_id(const JsonValue::Array& directory, std::uint64_t wanted) {
  // An empty optional never equals the wanted value, so an element without a usable id never
  // matches.
  return std::any_of(directory.begin(), directory.end(),
                     [&](const JsonValue& element) { return list_id_of(element) == wanted; });
}

std::vector<std::uint64_t> ids_named(const JsonValue::Array& directory, std::string_view name) {
  std::vector<std::uint64_t> ids;
  for (const JsonValue& element : directory) {
    const JsonValue* element_name = element.find("name");
    if (element_name == nullptr || !element_name->is_string()) continue;
    if (element_name->as_string() != name) continue;
    // A list with the right name but no usable id is skipped, so it counts neither toward a match
    // nor toward duplicates.
    if (auto id = list_id_of(element)) ids.push_back(*id);
  }
  return ids;
}

std::string join_ids(const std::vector<std::uint64_t>& ids) {
  std::string text;
  for (std::uint64_t id : ids) {
    if (!text.empty()) text += ", ";
    text += std::to_string(id);
  }
  return text;
}

}  // namespace

Result<std::uint64_t> find_list_id(const JsonValue& directory, std::string_view reference) {
  if (!directory.is_array()) return CliError("the server's list of lists was not a list");
  const JsonValue::Array& lists = directory.as_array();

  if (is_all_digits(reference)) {
    std::uint64_t number = 0;
    const auto [end, error] =
        std::from_chars(reference.data(), reference.data() + reference.size(), number);
    // For an all-digit reference, this fails only when the number overflows 64 bits. Such a
    // reference is rejected outright and is never tried as a name.
    if (error != std::errc() || end != reference.data() + reference.size()) {
      return CliError(std::string(reference) + " is not a list id");
    }
    if (has_id(lists, number)) return number;
    // A list may be named with digits only: fall through to the names.
  }

  const std::vector<std::uint64_t> ids = ids_named(lists, reference);
  const std::string quoted = "\"" + std::string(reference) + "\"";
  if (ids.empty()) return CliError("no list is called " + quoted + " (run `tavrin-cli lists`)");
  // Two lists called "Food", with ids 3 and 7, give the message: 2 lists are called "Food" (ids 3,
  // 7); give the id.
  if (ids.size() > 1) {
    return CliError(std::to_string(ids.size()) + " lists are called " + quoted + " (ids " +
                    join_ids(ids) + "); give the id");
  }
  return ids.front();
}

Result<std::uint64_t> resolve_list(ApiRequester& api, std::string_view reference) {
  Result<JsonValue> directory = api.request(HttpMethod::kGet, "categories/");
  // A failed directory request returns its own error, and no lookup is tried.
  if (!directory) return std::move(directory).error();
  return find_list_id(*directory, reference);
}

}  // namespace tavrin
