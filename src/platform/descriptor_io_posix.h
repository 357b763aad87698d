#pragma once

// Reading and writing a file descriptor whole, for the files and the standard
// streams alike.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tavrin::platform {

std::optional<OsError> write_fd_all(int fd, std::string_view text);

// Reads to the end, or until more than `limit` bytes have come.
Result<std::string, OsError> read_fd_up_to(int fd, std::size_t limit);

}  // namespace tavrin::platform
