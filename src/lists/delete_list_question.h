#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// The question delete-list asks. The name comes from the service and may have
// been written by someone else, so its control characters are shown as U+FFFD
// rather than let loose on the terminal.
std::string delete_list_question(std::string_view name, std::uint64_t task_count);

}  // namespace tavrin
