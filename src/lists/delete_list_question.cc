/*
 * Builds the delete-list prompt: the quoted name with control characters replaced, then the task
 * count in decimal.
 */
#include "lists/delete_list_question.h"

#include "base/text.h"

namespace tavrin {

std::string delete_list_question(std::string_view name, std::uint64_t task_count) {
  return "Delete the list \"" + replace_control_characters(name) + "\"? Its " +
         std::to_string(task_count) + " task(s) are kept without a list.";
}

}  // namespace tavrin
