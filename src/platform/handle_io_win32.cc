/*
 * Windows helpers shared by the platform files: conversion between WTF-8 and the system's UTF-16,
 * the standard-handle lookup, and writing or reading a whole handle.
 */
#include "platform/handle_io_win32.h"

#include <algorithm>

#include "platform/stream_reading.h"
#include "platform/wtf8.h"

namespace tavrin::platform {

std::wstring wide_from(std::string_view bytes) {
  const std::u16string units = utf16_from_wtf8(bytes);
  // Each char16_t is copied into a wchar_t; both are 16-bit units on Windows.
  return std::wstring(units.begin(), units.end());
}

std::string narrow_from(std::wstring_view wide) {
  return wtf8_from_utf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

HANDLE standard_handle(DWORD which) {
  HANDLE handle = ::GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

std::optional<OsError> write_handle_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a DWORD count, so at most 1 GiB goes per call; a partial write resumes after
    // the `written` bytes.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return last_os_error();
    bytes.remove_prefix(written);
  }
  return std::nullopt;
}

Result<std::size_t, OsError> read_handle(HANDLE handle, char* buffer, std::size_t size) {
  DWORD got = 0;
  if (!::ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr)) {
    const DWORD code = ::GetLastError();
    // A pipe's closed writer shows as this error, not as zero bytes; taking it as the end lets
    // piped input finish normally.
    if (code == ERROR_BROKEN_PIPE) return std::size_t{0};
    return os_error(static_cast<int>(code));
  }
  return static_cast<std::size_t>(got);
}

Result<std::string, OsError> read_handle_to_end(HANDLE handle, std::size_t limit) {
  return read_up_to(limit, [handle](char* buffer, std::size_t size) {
    return read_handle(handle, buffer, size);
  });
}

}  // namespace tavrin::platform
