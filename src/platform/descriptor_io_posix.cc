/*
 * Loops over POSIX write and read, so a caller gets either a whole write or one completed read,
 * and calls interrupted by a signal are retried.
 */
#include "platform/descriptor_io_posix.h"

#include <errno.h>
#include <unistd.h>

namespace tavrin::platform {

std::optional<OsError> write_fd_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_os_error();
    }
    // After a short write, the rest stays in text for the next pass.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

Result<std::size_t, OsError> read_fd(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return last_os_error();
  }
}

}  // namespace tavrin::platform
