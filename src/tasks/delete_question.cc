/*
 * Names tasks for the delete confirmation: task_label picks a title or "#id" for each id, and
 * delete_question quotes the labels and joins them into one question.
 */
#include "tasks/delete_question.h"

#include "base/text.h"

namespace tavrin {

std::string task_label(std::uint64_t id, const Result<JsonValue>& lookup) {
  if (lookup) {
    if (const JsonValue* title = lookup->find("title"); title != nullptr && title->is_string()) {
      return title->as_string();
    }
  }
  return "#" + std::to_string(id);
}

std::string delete_question(const std::vector<std::string>& labels) {
  std::string named;
  for (const std::string& label : labels) {
    // Commas go only between labels; an empty list gives "Delete ? This cannot be undone."
    if (!named.empty()) named += ", ";
    named += "\"" + replace_control_characters(label) + "\"";
  }
  return "Delete " + named + "? This cannot be undone.";
}

}  // namespace tavrin
