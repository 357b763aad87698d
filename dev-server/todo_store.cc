/*
 * Holds lists and tasks in memory by id, each kind with its own counter, and renders them as JSON
 * for the service. Create and update work on a copy. The apply_*_fields methods check each field
 * present in the body and gather every failure into FieldErrors, and the copy is stored only when
 * none failed. Lists nest through parent, and is_within keeps those links free of loops. Deleting
 * a list detaches its child lists and its tasks instead of deleting them. list_tasks reads the
 * query filters first, then applies them in one pass over the tasks.
 */
#include "todo_store.h"

#include <time.h>

#include <algorithm>
#include <array>

namespace tavrin::dev {
namespace {

constexpr std::size_t kMaxListName = 60;
constexpr std::size_t kMaxTitle = 255;
constexpr std::uint64_t kMaxEstimate = 10080;

// An empty optional becomes JSON null.
JsonValue optional_json(const std::optional<std::uint64_t>& value) {
  return value ? JsonValue(*value) : JsonValue(nullptr);
}

JsonValue optional_json(const std::optional<std::string>& value) {
  return value ? JsonValue(*value) : JsonValue(nullptr);
}

// The body is {"field": [messages]} for every field that failed.
ApiAnswer field_errors(const FieldErrors& errors) { return ApiAnswer{400, errors.to_json()}; }

ApiAnswer one_field_error(std::string_view field, std::string message) {
  FieldErrors errors;
  errors.add(field, std::move(message));
  return field_errors(errors);
}

// A body that is not a JSON object is refused as a whole.
std::optional<ApiAnswer> refuse_non_object(const JsonValue& body) {
  if (body.is_object()) return std::nullopt;
  return one_field_error("non_field_errors",
                         "Invalid data. Expected a dictionary, but got " + type_name(body) + ".");
}

std::string missing_object(std::uint64_t id) {
  return "Invalid pk \"" + std::to_string(id) + "\" - object does not exist.";
}

// A filter's yes or no; nothing when the text is neither.
std::optional<bool> filter_boolean(const std::string& text) {
  // Only these six spellings count, so "TRUE" or "yes" gives nothing.
  if (text == "true" || text == "True" || text == "1") return true;
  if (text == "false" || text == "False" || text == "0") return false;
  return std::nullopt;
}

// The same nineteen-digit cap as for paths keeps stoull in range.
std::optional<std::uint64_t> decimal_id(const std::string& text) {
  if (text.empty() || text.size() > 19 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoull(text);
}

std::string not_a_choice(const std::string& value) {
  return "Select a valid choice. " + value + " is not one of the available choices.";
}

}  // namespace

std::string utc_timestamp() {
  const time_t now = ::time(nullptr);
  tm parts{};
  ::gmtime_r(&now, &parts);
  std::array<char, 32> text{};
  ::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text.data();
}

// Takes no checks, unlike create_list. It draws on the same counter, so seeded and created ids
// never collide.
std::uint64_t TodoStore::add_list(const ListSeed& seed) {
  const std::uint64_t id = next_list_id_++;
  lists_[id] = List{seed.name, seed.color, seed.parent, utc_timestamp()};
  return id;
}

std::uint64_t TodoStore::add_task(const TaskSeed& seed) {
  const std::uint64_t id = next_task_id_++;
  tasks_[id] = Task{seed.title,    seed.notes,      seed.category,          seed.priority,
                    seed.due_date, seed.due_time,   seed.estimated_minutes, seed.completed,
                    seed.shared,   utc_timestamp(), seed.reminders,         seed.attachments};
  return id;
}

JsonValue TodoStore::list_json(std::uint64_t id, const List& list) const {
  // Counts only the tasks filed directly in this list, not those in lists nested in it. It scans
  // every task on each call.
  const auto count = std::count_if(tasks_.begin(), tasks_.end(),
                                   [&](const auto& entry) { return entry.second.category == id; });
  JsonValue object = JsonValue::object();
  object.set("id", id);
  object.set("name", list.name);
  object.set("color", list.color);
  object.set("parent", optional_json(list.parent));
  object.set("todo_count", static_cast<std::uint64_t>(count));
  object.set("created_at", list.created_at);
  return object;
}

JsonValue TodoStore::task_json(std::uint64_t id, const Task& task, bool with_details) const {
  JsonValue object = JsonValue::object();
  object.set("id", id);
  object.set("title", task.title);
  object.set("notes", task.notes);
  object.set("category", optional_json(task.category));
  object.set("priority", optional_json(task.priority));
  object.set("due_date", optional_json(task.due_date));
  object.set("due_time", optional_json(task.due_time));
  object.set("estimated_minutes", optional_json(task.estimated_minutes));
  object.set("completed", task.completed);
  object.set("shared", task.shared);
  object.set("created_at", task.created_at);
  // Only single-task answers carry reminders and attachments; list_tasks passes false.
  if (with_details) {
    object.set("reminders", task.reminders);
    object.set("attachments", task.attachments);
  }
  return object;
}

JsonValue TodoStore::list_directory() const {
  JsonValue array = JsonValue::array();
  for (const auto& [id, list] : lists_) array.push_back(list_json(id, list));
  return array;
}

std::optional<JsonValue> TodoStore::list_object(std::uint64_t id) const {
  const auto found = lists_.find(id);
  if (found == lists_.end()) return std::nullopt;
  return list_json(id, found->second);
}

std::optional<JsonValue> TodoStore::task_object(std::uint64_t id) const {
  const auto found = tasks_.find(id);
  if (found == tasks_.end()) return std::nullopt;
  return task_json(id, found->second, true);
}

bool TodoStore::is_within(std::uint64_t list, std::uint64_t ancestor) const {
  // Parents always exist and never form a loop, so the walk ends.
  for (std::optional<std::uint64_t> at = list; at;) {
    if (*at == ancestor) return true;
    const auto found = lists_.find(*at);
    at = found == lists_.end() ? std::nullopt : found->second.parent;
  }
  return false;
}

void TodoStore::apply_list_fields(const JsonValue& body, std::optional<std::uint64_t> self,
                                  List& list, FieldErrors& errors) const {
  // Only keys present in the body are touched; absent ones keep the list's current or default
  // value.
  if (const JsonValue* name = body.find("name")) {
    // Trimmed, non-blank, at most 60 characters.
    if (auto text = check_text(*name, {kMaxListName, false, true}, "name", errors)) {
      list.name = *text;
    }
  }
  if (const JsonValue* color = body.find("color")) {
    if (auto color_text = check_color(*color, "color", errors)) list.color = *color_text;
  }
  if (const JsonValue* parent = body.find("parent")) {
    if (auto reference = check_reference(*parent, "parent", errors)) {
      // The outer optional is the check's result; an inner nothing is JSON null and clears the
      // parent.
      if (*reference && !lists_.contains(**reference)) {
        errors.add("parent", missing_object(**reference));
      } else if (*reference && self && is_within(**reference, *self)) {
        errors.add("parent", "A list cannot be nested in itself or in a list nested in it.");
      } else {
        list.parent = *reference;
      }
    }
  }
}

ApiAnswer TodoStore::create_list(const JsonValue& body) {
  if (auto refused = refuse_non_object(body)) return *refused;
  // Defaults for a new list. The "required" message is added before apply_list_fields, so it is
  // listed ahead of any other for "name".
  List list{"", "#64748b", std::nullopt, utc_timestamp()};
  FieldErrors errors;
  if (body.find("name") == nullptr) errors.add("name", "This field is required.");
  apply_list_fields(body, std::nullopt, list, errors);
  if (!errors.empty()) return field_errors(errors);
  const std::uint64_t id = next_list_id_++;
  // The id is taken only after every check passes, so a refused create uses no id.
  lists_[id] = list;
  return ApiAnswer{201, list_json(id, list)};
}

ApiAnswer TodoStore::update_list(std::uint64_t id, const JsonValue& body) {
  const auto found = lists_.find(id);
  if (found == lists_.end()) return not_found();
  if (auto refused = refuse_non_object(body)) return *refused;
  // Changes go to a copy; the stored list is replaced only if no field failed.
  List changed = found->second;
  FieldErrors errors;
  apply_list_fields(body, id, changed, errors);
  if (!errors.empty()) return field_errors(errors);
  found->second = changed;
  return ApiAnswer{200, list_json(id, changed)};
}

ApiAnswer TodoStore::delete_list(std::uint64_t id) {
  // Child lists move to the top level and tasks lose their category; nothing else is deleted.
  if (lists_.erase(id) == 0) return not_found();
  for (auto& [other_id, list] : lists_) {
    if (list.parent == id) list.parent.reset();
  }
  for (auto& [task_id, task] : tasks_) {
    if (task.category == id) task.category.reset();
  }
  return ApiAnswer{204, nullptr};
}

void TodoStore::apply_task_fields(const JsonValue& body, Task& task, FieldErrors& errors) const {
  if (const JsonValue* title = body.find("title")) {
    if (auto text = check_text(*title, {kMaxTitle, false, true}, "title", errors))
      task.title = *text;
  }
  if (const JsonValue* notes = body.find("notes")) {
    // Notes may be blank and keep their surrounding white space.
    if (auto text = check_text(*notes, {0, true, false}, "notes", errors)) task.notes = *text;
  }
  if (const JsonValue* category = body.find("category")) {
    if (auto reference = check_reference(*category, "category", errors)) {
      if (*reference && !lists_.contains(**reference)) {
        errors.add("category", missing_object(**reference));
      } else {
        // Tasks need no loop check: null clears the category, and any existing list is accepted.
        task.category = *reference;
      }
    }
  }
  if (const JsonValue* priority = body.find("priority")) {
    if (auto level = check_priority(*priority, "priority", errors)) task.priority = *level;
  }
  if (const JsonValue* due_date = body.find("due_date")) {
    if (auto date = check_date(*due_date, "due_date", errors)) task.due_date = *date;
  }
  if (const JsonValue* due_time = body.find("due_time")) {
    if (auto time = check_time(*due_time, "due_time", errors)) task.due_time = *time;
  }
  if (const JsonValue* estimate = body.find("estimated_minutes")) {
    // From 1 to 10080 minutes.
    if (auto minutes =
            check_whole_number(*estimate, 1, kMaxEstimate, "estimated_minutes", errors)) {
      task.estimated_minutes = *minutes;
    }
  }
  if (const JsonValue* completed = body.find("completed")) {
    if (auto done = check_boolean(*completed, "completed", errors)) task.completed = *done;
  }
}

ApiAnswer TodoStore::create_task(const JsonValue& body) {
  if (auto refused = refuse_non_object(body)) return *refused;
  // apply_task_fields never sets shared, reminders or attachments, so a created task keeps the
  // values set here or by its default construction.
  Task task;
  task.created_at = utc_timestamp();
  task.reminders = JsonValue::array();
  task.attachments = JsonValue::array();
  FieldErrors errors;
  if (body.find("title") == nullptr) errors.add("title", "This field is required.");
  apply_task_fields(body, task, errors);
  if (!errors.empty()) return field_errors(errors);
  const std::uint64_t id = next_task_id_++;
  tasks_[id] = task;
  return ApiAnswer{201, task_json(id, task, true)};
}

ApiAnswer TodoStore::update_task(std::uint64_t id, const JsonValue& body) {
  const auto found = tasks_.find(id);
  if (found == tasks_.end()) return not_found();
  if (auto refused = refuse_non_object(body)) return *refused;
  Task changed = found->second;
  FieldErrors errors;
  apply_task_fields(body, changed, errors);
  if (!errors.empty()) return field_errors(errors);
  found->second = changed;
  return ApiAnswer{200, task_json(id, changed, true)};
}

ApiAnswer TodoStore::delete_task(std::uint64_t id) {
  if (tasks_.erase(id) == 0) return not_found();
  return ApiAnswer{204, nullptr};
}

ApiAnswer TodoStore::list_tasks(const QueryPairs& query) const {
  std::optional<std::uint64_t> category;
  std::optional<bool> completed;
  bool every_task = false;
  std::optional<bool> shared;
  for (const auto& [key, value] : query) {
    // An empty value is no filter, so "?category=" lists everything.
    if (value.empty()) continue;
    if (key == "category") {
      // An unknown or malformed id is refused with 400 rather than answered with an empty array. A
      // repeated key overwrites the earlier value.
      category = decimal_id(value);
      if (!category || !lists_.contains(*category)) {
        return one_field_error("category", not_a_choice(value));
      }
    } else if (key == "completed") {
      completed = filter_boolean(value);
      if (!completed) return one_field_error("completed", "Must be a valid boolean.");
    } else if (key == "scope") {
      if (value != "all") return one_field_error("scope", not_a_choice(value));
      every_task = true;
    } else if (key == "shared") {
      shared = filter_boolean(value);
      if (!shared) return one_field_error("shared", "Must be a valid boolean.");
      // shared=true also lifts the default hiding of shared tasks; shared=false leaves it in
      // place.
      every_task = every_task || *shared;
    }
  }
  JsonValue array = JsonValue::array();
  for (const auto& [id, task] : tasks_) {
    // By default shared tasks are left out; scope=all or shared=true lets them in.
    if (!every_task && task.shared) continue;
    if (shared && task.shared != *shared) continue;
    if (completed && task.completed != *completed) continue;
    // Matches tasks in lists nested in the asked one too. With 3 in 1, a task in list 3 is
    // returned for category=1. Tasks without a category never match.
    if (category && !(task.category && is_within(*task.category, *category))) continue;
    array.push_back(task_json(id, task, false));
  }
  return ApiAnswer{200, std::move(array)};
}

}  // namespace tavrin::dev
