/*
 * Builds the JSON request bodies for add and edit from the command options, running each field
 * through the task_fields checks and stopping at the first error. Edit fields are held as
 * FieldChange variants, so a field can be left out, sent as null, or sent with a checked value.
 * edit_changes maps the options to these, and edit_body turns them into the body.
 */
#include "tasks/task_bodies.h"

#include <utility>

#include "tasks/task_fields.h"

namespace tavrin {
namespace {

// Sets `key` from a checked change: null when cleared, the checked value when set.
template <class T, class Check>
Status set_change(JsonValue& body, const char* key, const FieldChange<T>& change, Check check) {
  // Unchanged matches neither branch, so the key is not written at all.
  if (std::holds_alternative<Cleared>(change)) {
    body.set(key, nullptr);
  } else if (const T* value = std::get_if<T>(&change)) {
    auto checked = check(*value);
    if (!checked) return std::move(checked).error();
    body.set(key, std::move(*checked));
  }
  return ok_status();
}

template <class T>
FieldChange<T> change_from(const std::optional<T>& value, bool clear) {
  // A clear flag wins over a given value.
  if (clear) return Cleared{};
  if (value) return *value;
  return Unchanged{};
}

}  // namespace

Result<JsonValue> add_body(const Add& options, std::optional<std::uint64_t> list_id) {
  // Checked before any other field, so this message comes first even when other fields are also
  // wrong.
  if (options.time && !options.due) return CliError("--time needs --due");
  JsonValue body = JsonValue::object();
  Result<std::string> title = check_title(options.title);
  if (!title) return std::move(title).error();
  body.set("title", std::move(*title));
  if (list_id) body.set("category", *list_id);
  if (options.notes) body.set("notes", *options.notes);
  // Priority is sent as its number from 1 to 3.
  if (options.priority) body.set("priority", priority_number(*options.priority));
  if (options.due) {
    Result<std::string> due = check_due_date(*options.due);
    if (!due) return std::move(due).error();
    body.set("due_date", std::move(*due));
  }
  if (options.time) {
    Result<std::string> time = check_due_time(*options.time);
    if (!time) return std::move(time).error();
    body.set("due_time", std::move(*time));
  }
  if (options.estimate) {
    Result<std::uint32_t> estimate = check_estimate(*options.estimate);
    if (!estimate) return std::move(estimate).error();
    body.set("estimated_minutes", *estimate);
  }
  return body;
}

Result<JsonValue> edit_body(const EditChanges& changes) {
  JsonValue body = JsonValue::object();
  if (changes.title) {
    Result<std::string> title = check_title(*changes.title);
    if (!title) return std::move(title).error();
    body.set("title", std::move(*title));
  }
  if (changes.notes) body.set("notes", *changes.notes);
  // Category ids need no check, so this checker only wraps the id as a success.
  auto keep_id = [](std::uint64_t id) { return Result<std::uint64_t>(id); };
  if (Status s = set_change(body, "category", changes.category, keep_id); !s) return s.error();
  if (changes.priority) body.set("priority", priority_number(*changes.priority));
  if (Status s = set_change(body, "due_date", changes.due_date, check_due_date); !s) {
    return s.error();
  }
  if (Status s = set_change(body, "due_time", changes.due_time, check_due_time); !s) {
    return s.error();
  }
  if (Status s = set_change(body, "estimated_minutes", changes.estimate, check_estimate); !s) {
    return s.error();
  }
  // Reached only when no field was set or cleared; a cleared field counts, because it writes null.
  if (body.as_object().empty()) return CliError("edit needs at least one field to change");
  return body;
}

EditChanges edit_changes(const Edit& options) {
  // category is Cleared for no_list and Unchanged otherwise; run_edit overwrites it when --list
  // names a list.
  return EditChanges{
      .title = options.title,
      .notes = options.notes,
      .category = options.no_list ? FieldChange<std::uint64_t>(Cleared{}) : Unchanged{},
      .priority = options.priority,
      .due_date = change_from(options.due, options.no_due),
      .due_time = change_from(options.time, options.no_time),
      .estimate = change_from(options.estimate, options.no_estimate),
  };
}

}  // namespace tavrin
