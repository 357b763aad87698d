#include "platform/descriptor_io_posix.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>

namespace tavrin::platform {

std::optional<OsError> write_fd_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_os_error();
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

Result<std::string, OsError> read_fd_up_to(int fd, std::size_t limit) {
  std::string content;
  char buffer[16384];
  while (content.size() <= limit) {
    const std::size_t wanted = std::min(sizeof buffer, limit + 1 - content.size());
    const ssize_t got = ::read(fd, buffer, wanted);
    if (got < 0) {
      if (errno == EINTR) continue;
      return last_os_error();
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

}  // namespace tavrin::platform
