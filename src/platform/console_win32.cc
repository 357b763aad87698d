#include <windows.h>

#include <algorithm>
#include <limits>

#include "platform/handle_io_win32.h"
#include "platform/platform.h"
#include "platform/stream_reading.h"
#include "platform/wtf8.h"

namespace tavrin::platform {
namespace {

// Enough UTF-16 units per console call to stay clear of old console limits.
constexpr std::size_t kConsoleChunk = 8192;
constexpr char16_t kCtrlZ = 0x1A;

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && ::GetConsoleMode(handle, &mode) != 0;
}

// MSYS and Cygwin terminal windows give programs a named pipe whose name has a
// part like "msys-1888ae32e00d56aa-pty0-from-master".
bool names_terminal_pipe(std::wstring_view name) {
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of(L"\\/", start), name.size());
    const std::wstring_view part = name.substr(start, end - start);
    if ((part.starts_with(L"msys-") || part.starts_with(L"cygwin-")) &&
        part.find(L"-pty") != std::wstring_view::npos) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

bool is_terminal_pipe(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_PIPE) return false;
  constexpr DWORD kNameBytes = MAX_PATH * 2 * sizeof(WCHAR);
  alignas(FILE_NAME_INFO) unsigned char buffer[sizeof(FILE_NAME_INFO) + kNameBytes] = {};
  if (!::GetFileInformationByHandleEx(handle, FileNameInfo, buffer, sizeof buffer)) return false;
  const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer);
  return names_terminal_pipe(
      std::wstring_view(info->FileName, info->FileNameLength / sizeof(WCHAR)));
}

bool is_terminal(HANDLE handle) {
  return handle != nullptr && (is_console(handle) || is_terminal_pipe(handle));
}

// A console shows UTF-16 correctly whatever its code page; bytes would be
// read in the code page instead.
std::optional<OsError> write_console_all(HANDLE handle, std::string_view text) {
  // Help and usage errors carry emphasis as escape sequences on a terminal; a
  // classic console shows them only with virtual-terminal processing on.
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
    ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  std::wstring_view rest;
  const std::wstring wide = wide_from(text);
  rest = wide;
  while (!rest.empty()) {
    std::size_t chunk = std::min(rest.size(), kConsoleChunk);
    // Never split a surrogate pair between two calls.
    if (chunk < rest.size() && rest[chunk - 1] >= 0xD800 && rest[chunk - 1] <= 0xDBFF) --chunk;
    DWORD written = 0;
    if (!::WriteConsoleW(handle, rest.data(), static_cast<DWORD>(chunk), &written, nullptr)) {
      return last_os_error();
    }
    if (written == 0) return os_error(ERROR_WRITE_FAULT);
    rest.remove_prefix(written);
  }
  return std::nullopt;
}

std::optional<OsError> write_standard(DWORD which, std::string_view text) {
  HANDLE handle = standard_handle(which);
  // A process started without this stream fails like one whose stream was closed.
  if (handle == nullptr) return os_error(ERROR_INVALID_HANDLE);
  if (is_console(handle)) return write_console_all(handle, text);
  return write_handle_all(handle, text);
}

// Reads from a console as UTF-16. A line that starts with Ctrl+Z ends the input,
// as Windows programs expect. With `one_line`, stops after the first line feed;
// stops too once the text is longer than `limit` bytes.
Result<std::string, OsError> read_console(
    HANDLE handle, bool one_line, std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  std::u16string text;
  char16_t buffer[4096];
  // A UTF-16 unit never becomes more than three bytes, nor less than one.
  while (text.size() <= limit) {
    DWORD got = 0;
    if (!::ReadConsoleW(handle, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr)) {
      return last_os_error();
    }
    if (got == 0 || buffer[0] == kCtrlZ) break;
    const std::u16string_view piece(buffer, got);
    text.append(piece);
    if (one_line && piece.find(u'\n') != std::u16string_view::npos) break;
  }
  return wtf8_from_utf16(text);
}

}  // namespace

Result<std::string, OsError> read_standard_input() {
  HANDLE handle = standard_handle(STD_INPUT_HANDLE);
  if (handle == nullptr) return os_error(ERROR_INVALID_HANDLE);
  if (is_console(handle)) return read_console(handle, false);
  return read_handle_to_end(handle);
}

Result<std::string, OsError> read_standard_input_up_to(std::size_t limit) {
  HANDLE handle = standard_handle(STD_INPUT_HANDLE);
  if (handle == nullptr) return os_error(ERROR_INVALID_HANDLE);
  if (is_console(handle)) return read_console(handle, false, limit);
  return read_handle_to_end(handle, limit);
}

Result<std::string, OsError> read_standard_input_line() {
  HANDLE handle = standard_handle(STD_INPUT_HANDLE);
  if (handle == nullptr) return os_error(ERROR_INVALID_HANDLE);
  if (is_console(handle)) return read_console(handle, true);
  return read_line_byte_by_byte(
      [handle](char* buffer, std::size_t size) { return read_handle(handle, buffer, size); });
}

bool standard_input_is_terminal() { return is_terminal(standard_handle(STD_INPUT_HANDLE)); }
bool standard_output_is_terminal() { return is_terminal(standard_handle(STD_OUTPUT_HANDLE)); }
bool standard_error_is_terminal() { return is_terminal(standard_handle(STD_ERROR_HANDLE)); }

std::optional<OsError> write_standard_output(std::string_view text) {
  return write_standard(STD_OUTPUT_HANDLE, text);
}

std::optional<OsError> write_standard_error(std::string_view text) {
  return write_standard(STD_ERROR_HANDLE, text);
}

std::intptr_t standard_input_handle() {
  return reinterpret_cast<std::intptr_t>(standard_handle(STD_INPUT_HANDLE));
}

// A console has no background: every process attached to it may read.
bool standard_input_is_foreground_terminal() { return standard_input_is_terminal(); }

}  // namespace tavrin::platform
