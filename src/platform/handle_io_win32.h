#pragma once

// What the Windows files share: text in the system's UTF-16, owned handles,
// the standard handles, and reading and writing a handle whole.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tavrin::platform {

std::wstring wide_from(std::string_view bytes);
std::string narrow_from(std::wstring_view wide);

inline HANDLE as_handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// Windows hands out both NULL and INVALID_HANDLE_VALUE for a missing stream;
// this gives nullptr for either.
HANDLE standard_handle(DWORD which);

std::optional<OsError> write_handle_all(HANDLE handle, std::string_view bytes);

// Up to `size` bytes; 0 at the end, which is also what a pipe whose writer has
// closed it reports (ERROR_BROKEN_PIPE).
Result<std::size_t, OsError> read_handle(HANDLE handle, char* buffer, std::size_t size);

// Reads to the end, or until more than `limit` bytes have come.
Result<std::string, OsError> read_handle_to_end(
    HANDLE handle, std::size_t limit = std::numeric_limits<std::size_t>::max() - 1);

}  // namespace tavrin::platform
