#pragma once

// Reading and writing a file descriptor, for the files and the standard
// streams alike.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tavrin::platform {

std::optional<OsError> write_fd_all(int fd, std::string_view text);

// Up to `size` bytes; 0 at the end.
Result<std::size_t, OsError> read_fd(int fd, char* buffer, std::size_t size);

}  // namespace tavrin::platform
