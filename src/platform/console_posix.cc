/*
 * Implements the standard streams on POSIX. Reads and writes go through the descriptor helpers,
 * which retry calls interrupted by a signal. The terminal checks use isatty on descriptors 0, 1
 * and 2.
 */
#include <unistd.h>

#include <limits>

#include "platform/descriptor_io_posix.h"
#include "platform/platform.h"
#include "platform/stream_reading.h"

namespace tavrin::platform {
namespace {

Result<std::size_t, OsError> read_standard_input_bytes(char* buffer, std::size_t size) {
  return read_fd(STDIN_FILENO, buffer, size);
}

}  // namespace

Result<std::string, OsError> read_standard_input() {
  // A limit just below the size maximum makes this read the whole stream in practice.
  return read_standard_input_up_to(std::numeric_limits<std::size_t>::max() - 1);
}

Result<std::string, OsError> read_standard_input_up_to(std::size_t limit) {
  return read_up_to(limit, read_standard_input_bytes);
}

Result<std::string, OsError> read_standard_input_line() {
  return read_line_byte_by_byte(read_standard_input_bytes);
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
  // A background job shares the terminal, but its process group is not the terminal's foreground
  // group, so this returns false for it.
  return standard_input_is_terminal() && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

}  // namespace tavrin::platform
