#include <errno.h>
#include <unistd.h>

#include <limits>

#include "platform/descriptor_io_posix.h"
#include "platform/platform.h"

namespace tavrin::platform {

Result<std::string, OsError> read_standard_input() {
  return read_standard_input_up_to(std::numeric_limits<std::size_t>::max() - 1);
}

Result<std::string, OsError> read_standard_input_up_to(std::size_t limit) {
  return read_fd_up_to(STDIN_FILENO, limit);
}

Result<std::string, OsError> read_standard_input_line() {
  // One byte at a time, so nothing past the line is taken from the input.
  std::string line;
  for (;;) {
    char c = 0;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0) {
      if (errno == EINTR) continue;
      return last_os_error();
    }
    if (got == 0) break;
    line.push_back(c);
    if (c == '\n') break;
  }
  return line;
}

bool standard_input_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }
bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }
bool standard_error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

std::optional<OsError> write_standard_output(std::string_view text) {
  return write_fd_all(STDOUT_FILENO, text);
}

std::optional<OsError> write_standard_error(std::string_view text) {
  return write_fd_all(STDERR_FILENO, text);
}

std::intptr_t standard_input_handle() { return STDIN_FILENO; }

bool standard_input_is_foreground_terminal() {
  return standard_input_is_terminal() && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

}  // namespace tavrin::platform
