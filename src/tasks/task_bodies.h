#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/args.h"
#include "base/result.h"
#include "json/json_value.h"

namespace tavrin {

// A field of an edit that can be emptied: left as it is, cleared (sent as
// null), or set to a value.
struct Unchanged {};
struct Cleared {};
template <class T>
using FieldChange = std::variant<Unchanged, Cleared, T>;

// What an edit changes; only these fields are sent.
struct EditChanges {
  std::optional<std::string> title;
  std::optional<std::string> notes;
  FieldChange<std::uint64_t> category;
  std::optional<Priority> priority;
  FieldChange<std::string> due_date;
  FieldChange<std::string> due_time;
  FieldChange<std::uint32_t> estimate;
};

// The body of add from its options and the resolved list, if any; the first
// field error otherwise. The option's list reference itself is not read.
Result<JsonValue> add_body(const Add& options, std::optional<std::uint64_t> list_id);

// The body of edit: only the changed fields; the first field error otherwise.
Result<JsonValue> edit_body(const EditChanges& changes);

// The changes the edit options ask for; the category is left for the caller
// to set once --list is resolved.
EditChanges edit_changes(const Edit& options);

}  // namespace tavrin
