/*
 * Asks the terminal behind standard error for its width with TIOCGWINSZ; a reported width of zero
 * counts as unknown.
 */
#include "platform/terminal_width.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace tavrin::platform {

std::optional<int> standard_error_columns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return static_cast<int>(size.ws_col);
}

}  // namespace tavrin::platform
