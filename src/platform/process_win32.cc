/*
 * Windows versions of the platform's process services: command-line arguments and environment
 * variables turned from UTF-16 into the program's 8-bit text, error codes made into OsError
 * messages, system random bytes, and starting the browser. The helpers in the unnamed namespace
 * serve open_in_browser, which builds a quoted command line, starts rundll32.exe from the system
 * folder, and gives the child the null device for output and error and an inheritable copy of
 * standard input. last_os_error reads the thread's last error code, so it has to come right after
 * the call that failed.
 */
#include <windows.h>
// windows.h first: the header below needs its types.
#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>

#include "base/text.h"
#include "platform/handle_io_win32.h"
#include "platform/platform.h"
#include "platform/win32_command_line.h"

namespace tavrin::platform {
namespace {

// An inheritable handle for the child's side of a stream.
OwnedHandle inheritable_copy(HANDLE handle) {
  // With no standard input the result is an empty handle, and the child then starts with none.
  if (handle == nullptr) return nullptr;
  HANDLE copy = nullptr;
  // The copy is made inheritable and the original is left alone; CreateProcessW, told to inherit
  // handles, then passes the copy to the child.
  if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return OwnedHandle(copy);
}

OwnedHandle open_null_device() {
  // Inheritable from the start, so this one handle can serve as both the child's output and its
  // error.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE handle =
      ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed open gives an empty handle, so the child gets null for those streams rather than
  // INVALID_HANDLE_VALUE.
  return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

std::wstring system_program(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  // A result of MAX_PATH or more is the buffer size needed, not a path, so like a failure it falls
  // back to the bare name.
  if (length == 0 || length >= MAX_PATH) return name;
  return std::wstring(folder, length) + L"\\" + name;
}

std::string ntstatus_text(NTSTATUS status) {
  wchar_t* buffer = nullptr;
  // NTSTATUS texts live in ntdll's message table, not in the system table that os_error reads.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
      ::GetModuleHandleW(L"ntdll.dll"), static_cast<DWORD>(status), 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0) text = narrow_from(std::wstring_view(buffer, length));
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && is_white_space(static_cast<unsigned char>(text.back()))) text.pop_back();
  char code[16];
  // Eight upper-case hex digits, zero-padded: a status of 0x1 shows as 0x00000001.
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
  if (text.empty()) return std::string("status ") + code;
  return text + " (status " + code + ")";
}

}  // namespace

std::vector<std::string> program_arguments(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(narrow_from(argv[i]));
  return arguments;
}

std::optional<std::string> environment_variable(const char* name) {
  const std::wstring wide_name = wide_from(name);
  // The value is read into this buffer; 256 is only a first guess, and the loop grows it as
  // needed.
  std::wstring value(256, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                   static_cast<DWORD>(value.size()));
    if (length == 0) {
      // Zero is both "empty" and "not set"; only the error code tells them apart.
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // A length below the buffer size means the value fitted, and it excludes the terminator.
    // Otherwise it is the size needed with the terminator: a 300-character value first returns
    // 301, the buffer grows to 301, and the second call returns 300.
    if (length < value.size()) {
      value.resize(length);
      return narrow_from(value);
    }
    // It loops rather than reading once more, because the variable may have grown between the two
    // calls.
    value.resize(length);
  }
}

OsError os_error(int code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring_view wide;
  if (length != 0) wide = std::wstring_view(buffer, length);
  while (!wide.empty() && std::iswspace(wide.back())) wide.remove_suffix(1);
  std::string message = wide.empty() ? "Unknown error" : narrow_from(wide);
  if (buffer != nullptr) ::LocalFree(buffer);
  // Both not-found codes set the not-found flag, and both exists codes set the exists flag.
  return OsError{code, message + " (os error " + std::to_string(code) + ")",
                 code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND,
                 code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS};
}

OsError last_os_error() { return os_error(static_cast<int>(::GetLastError())); }

std::optional<std::string> secure_random_bytes(std::byte* out, std::size_t count) {
  while (count > 0) {
    // BCryptGenRandom takes a ULONG count, so a large request is filled in chunks of at most 2^30
    // bytes.
    const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(count, 1u << 30));
    const NTSTATUS status = ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out), chunk,
                                              BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // Bytes already written stay in `out`; the caller gets only the error text.
    if (!BCRYPT_SUCCESS(status)) return ntstatus_text(status);
    out += chunk;
    count -= chunk;
  }
  return std::nullopt;
}

std::optional<std::string> open_in_browser(const std::string& address) {
  std::wstring command_line;
  // The first argument is the program name as the child sees it, apart from the path given to
  // CreateProcessW.
  append_quoted_argument(command_line, L"rundll32");
  append_quoted_argument(command_line, L"url.dll,FileProtocolHandler");
  // The address stays one argument even when it holds blanks or quotes.
  append_quoted_argument(command_line, wide_from(address));
  // The full path: a rundll32.exe in the current folder must not be the one started.
  const std::wstring program = system_program(L"rundll32.exe");

  const OwnedHandle null_device = open_null_device();
  const OwnedHandle input = inheritable_copy(standard_handle(STD_INPUT_HANDLE));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = null_device.get();
  startup.hStdError = null_device.get();
  PROCESS_INFORMATION process{};
  // The command line is passed as a writable buffer, which CreateProcessW requires. TRUE lets the
  // child inherit the handles in `startup`.
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
    return last_os_error().text;
  }
  // Started is enough: the child is neither waited for nor asked how it ended.
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return std::nullopt;
}

// Windows has no SIGPIPE: a write to a closed pipe already fails with an error.
void ignore_broken_pipe_signal() {}

}  // namespace tavrin::platform
