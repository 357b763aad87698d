#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "json/json_value.h"

namespace tavrin {

// How the question names a task: its title when the lookup gave one as a
// string, otherwise "#{id}".
std::string task_label(std::uint64_t id, const Result<JsonValue>& lookup);

// "Delete "a", "#9"? This cannot be undone." Titles come from the service and
// may have been written by someone else, so their control characters are shown
// as U+FFFD rather than let loose on the terminal.
std::string delete_question(const std::vector<std::string>& labels);

}  // namespace tavrin
