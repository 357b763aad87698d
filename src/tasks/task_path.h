#pragma once

#include <cstdint>
#include <string>

namespace tavrin {

// "todos/{id}/", the path of one task.
inline std::string task_path(std::uint64_t id) { return "todos/" + std::to_string(id) + "/"; }

}  // namespace tavrin
