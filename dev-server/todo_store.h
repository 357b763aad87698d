#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "field_checks.h"
#include "json/json_value.h"
#include "reply.h"
#include "url_text.h"

namespace tavrin::dev {

// A list to put in the store as it is, without the service's checks.
struct ListSeed {
  std::string name{};
  std::string color = "#64748b";
  std::optional<std::uint64_t> parent{};
};

// A task to put in the store as it is, without the service's checks.
struct TaskSeed {
  std::string title{};
  std::optional<std::uint64_t> category{};
  std::string notes{};
  std::optional<std::uint64_t> priority{};  // 1 low, 2 medium, 3 high
  std::optional<std::string> due_date{};    // YYYY-MM-DD
  std::optional<std::string> due_time{};    // HH:MM:SS
  std::optional<std::uint64_t> estimated_minutes{};
  bool completed = false;
  bool shared = false;  // shared with the user by someone else
  JsonValue reminders = JsonValue::array();
  JsonValue attachments = JsonValue::array();
};

// The user's lists ("categories") and tasks ("todos") with the service's
// rules. Not thread-safe; the server holds a lock around it.
//
// Task listings (GET todos/):
// - without `scope=all`, the home view: the user's own tasks, not those
//   other people shared with them;
// - `scope=all`: every task the user can reach, the shared ones included;
// - `shared=1` (or true): only tasks shared with the user; asking for them
//   widens the view to every task, as `scope=all` does;
// - `category={id}`: only tasks in that list or in lists nested in it, at
//   any depth;
// - `completed=true|false`: only checked-off or only open tasks.
// Tasks come in id order. Listings show tasks without their reminders and
// attachments; the task itself (GET todos/{id}/) has them.
class TodoStore {
 public:
  std::uint64_t add_list(const ListSeed& seed);
  std::uint64_t add_task(const TaskSeed& seed);

  // GET categories/: every list, nested ones included, in id order.
  JsonValue list_directory() const;
  std::optional<JsonValue> list_object(std::uint64_t id) const;
  std::optional<JsonValue> task_object(std::uint64_t id) const;

  ApiAnswer create_list(const JsonValue& body);
  ApiAnswer update_list(std::uint64_t id, const JsonValue& body);
  // Tasks in the list lose their list; lists nested in it move to the top level.
  ApiAnswer delete_list(std::uint64_t id);

  ApiAnswer list_tasks(const QueryPairs& query) const;
  ApiAnswer create_task(const JsonValue& body);
  ApiAnswer update_task(std::uint64_t id, const JsonValue& body);
  ApiAnswer delete_task(std::uint64_t id);

 private:
  struct List {
    std::string name;
    std::string color;
    std::optional<std::uint64_t> parent;
    std::string created_at;
  };
  struct Task {
    std::string title;
    std::string notes;
    std::optional<std::uint64_t> category;
    std::optional<std::uint64_t> priority;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    std::optional<std::uint64_t> estimated_minutes;
    bool completed = false;
    bool shared = false;
    std::string created_at;
    JsonValue reminders;
    JsonValue attachments;
  };

  JsonValue list_json(std::uint64_t id, const List& list) const;
  JsonValue task_json(std::uint64_t id, const Task& task, bool with_details) const;
  // The changes of `body` applied to `list`; errors recorded when refused.
  void apply_list_fields(const JsonValue& body, std::optional<std::uint64_t> self, List& list,
                         FieldErrors& errors) const;
  void apply_task_fields(const JsonValue& body, Task& task, FieldErrors& errors) const;
  // Whether `list` is `ancestor` or nested in it at any depth.
  bool is_within(std::uint64_t list, std::uint64_t ancestor) const;

  std::map<std::uint64_t, List> lists_;
  std::map<std::uint64_t, Task> tasks_;
  std::uint64_t next_list_id_ = 1;
  std::uint64_t next_task_id_ = 1;
};

// The current time as the service writes it: "2026-01-31T09:15:00Z".
std::string utc_timestamp();

}  // namespace tavrin::dev
