/*
 * Width of the visible console window behind standard error, not of its buffer: Right minus Left
 * plus one, so 0 to 119 gives 120.
 */
#include "platform/terminal_width.h"

#include <windows.h>

namespace tavrin::platform {

std::optional<int> standard_error_columns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      !::GetConsoleScreenBufferInfo(handle, &info)) {
    return std::nullopt;
  }
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (columns <= 0) return std::nullopt;
  return columns;
}

}  // namespace tavrin::platform
