#include <windows.h>
// windows.h first: the headers below need its types.
#include <bcrypt.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <limits>
#include <memory>

#include "base/text.h"
#include "platform/platform.h"
#include "platform/win32_command_line.h"
#include "platform/wtf8.h"

namespace tavrin::platform {
namespace {

// Enough UTF-16 units per console call to stay clear of old console limits.
constexpr std::size_t kConsoleChunk = 8192;
constexpr char16_t kCtrlZ = 0x1A;

std::wstring wide_from(std::string_view bytes) {
  const std::u16string units = utf16_from_wtf8(bytes);
  return std::wstring(units.begin(), units.end());
}

std::string narrow_from(std::wstring_view wide) {
  return wtf8_from_utf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

HANDLE as_handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Windows hands out both NULL and INVALID_HANDLE_VALUE for a missing stream.
HANDLE standard_handle(DWORD which) {
  HANDLE handle = ::GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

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

std::optional<OsError> write_handle_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return last_os_error();
    bytes.remove_prefix(written);
  }
  return std::nullopt;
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
OsResult<std::string> read_console(HANDLE handle, bool one_line,
                                   std::size_t limit = std::numeric_limits<std::size_t>::max()) {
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

// A pipe whose writer has closed it reports ERROR_BROKEN_PIPE: that is its end.
OsResult<std::size_t> read_handle(HANDLE handle, char* buffer, std::size_t size) {
  DWORD got = 0;
  if (!::ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr)) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_BROKEN_PIPE) return std::size_t{0};
    return os_error(static_cast<int>(code));
  }
  return static_cast<std::size_t>(got);
}

// Reads to the end, or until more than `limit` bytes have come.
OsResult<std::string> read_handle_to_end(
    HANDLE handle, std::size_t limit = std::numeric_limits<std::size_t>::max() - 1) {
  std::string content;
  char buffer[16384];
  while (content.size() <= limit) {
    const std::size_t wanted = std::min(sizeof buffer, limit + 1 - content.size());
    auto got = read_handle(handle, buffer, wanted);
    if (auto* error = std::get_if<OsError>(&got)) return *error;
    const std::size_t count = std::get<std::size_t>(got);
    if (count == 0) break;
    content.append(buffer, count);
  }
  return content;
}

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer {
  void operator()(void* memory) const { ::LocalFree(memory); }
};

// A protected DACL that grants the current user full access and nobody else.
std::unique_ptr<void, LocalFreer> owner_only_descriptor() {
  HANDLE token_handle = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token_handle)) return nullptr;
  const OwnedHandle token(token_handle);
  DWORD size = 0;
  ::GetTokenInformation(token_handle, TokenUser, nullptr, 0, &size);
  std::unique_ptr<unsigned char[]> user(new unsigned char[size]);
  if (!::GetTokenInformation(token_handle, TokenUser, user.get(), size, &size)) return nullptr;
  LPWSTR sid_text = nullptr;
  if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid, &sid_text)) {
    return nullptr;
  }
  const std::wstring sddl = std::wstring(L"D:P(A;;FA;;;") + sid_text + L")";
  ::LocalFree(sid_text);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
    return nullptr;
  }
  return std::unique_ptr<void, LocalFreer>(descriptor);
}

// An inheritable handle for the child's side of a stream.
OwnedHandle inheritable_copy(HANDLE handle) {
  if (handle == nullptr) return nullptr;
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return OwnedHandle(copy);
}

OwnedHandle open_null_device() {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE handle =
      ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

std::wstring system_program(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return name;
  return std::wstring(folder, length) + L"\\" + name;
}

std::string ntstatus_text(NTSTATUS status) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
      ::GetModuleHandleW(L"ntdll.dll"), static_cast<DWORD>(status), 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0) text = narrow_from(std::wstring_view(buffer, length));
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && is_white_space(static_cast<unsigned char>(text.back()))) text.pop_back();
  char code[16];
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
    if (length < value.size()) {
      value.resize(length);
      return narrow_from(value);
    }
    value.resize(length);
  }
}

std::filesystem::path path_from_system_string(const std::string& text) {
  return std::filesystem::path(wide_from(text));
}

std::string path_to_display(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  return utf8_lossy_from_utf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(native.data()), native.size()));
}

std::optional<std::filesystem::path> fallback_config_folder() { return std::nullopt; }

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
  return OsError{code, message + " (os error " + std::to_string(code) + ")",
                 code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND,
                 code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS};
}

OsError last_os_error() { return os_error(static_cast<int>(::GetLastError())); }

OsResult<std::string> read_whole_file(const std::filesystem::path& path) {
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_os_error();
  const OwnedHandle owner(handle);
  return read_handle_to_end(handle);
}

std::optional<OsError> create_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return std::nullopt;
  std::filesystem::path partial;
  for (const auto& piece : folder) {
    partial /= piece;
    if (!partial.has_relative_path()) continue;
    if (::CreateDirectoryW(partial.c_str(), nullptr)) continue;
    const OsError error = last_os_error();
    // Existing folders are fine, and so are the ones that cannot be created
    // but exist (a share's root, a drive that refuses the call).
    const DWORD attributes = ::GetFileAttributesW(partial.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    return error;
  }
  return std::nullopt;
}

std::optional<OsError> remove_file(const std::filesystem::path& path) {
  if (!::DeleteFileW(path.c_str())) return last_os_error();
  return std::nullopt;
}

OsResult<OwnerOnlyFile> OwnerOnlyFile::create_new(const std::filesystem::path& path) {
  const auto descriptor = owner_only_descriptor();
  if (!descriptor) return last_os_error();
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor.get(), FALSE};
  // CREATE_NEW: a file or link planted under the name fails the call instead of
  // receiving the bytes. Opened with sharing that lets the file be renamed over
  // the target while open.
  HANDLE handle = ::CreateFileW(
      path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_os_error();
  return OwnerOnlyFile(reinterpret_cast<std::intptr_t>(handle));
}

OwnerOnlyFile::OwnerOnlyFile(OwnerOnlyFile&& other) noexcept : handle_(other.handle_) {
  other.handle_ = -1;
}

OwnerOnlyFile& OwnerOnlyFile::operator=(OwnerOnlyFile&& other) noexcept {
  if (this != &other) {
    if (handle_ != -1) ::CloseHandle(as_handle(handle_));
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

OwnerOnlyFile::~OwnerOnlyFile() {
  if (handle_ != -1) ::CloseHandle(as_handle(handle_));
}

std::optional<OsError> OwnerOnlyFile::write_all(std::string_view bytes) {
  return write_handle_all(as_handle(handle_), bytes);
}

std::optional<OsError> OwnerOnlyFile::flush_to_disk() {
  if (!::FlushFileBuffers(as_handle(handle_))) return last_os_error();
  return std::nullopt;
}

std::optional<OsError> replace_file(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return last_os_error();
  return std::nullopt;
}

OsResult<std::string> read_standard_input() {
  HANDLE handle = standard_handle(STD_INPUT_HANDLE);
  if (handle == nullptr) return os_error(ERROR_INVALID_HANDLE);
  if (is_console(handle)) return read_console(handle, false);
  return read_handle_to_end(handle);
}

OsResult<std::string> read_standard_input_line() {
  HANDLE handle = standard_handle(STD_INPUT_HANDLE);
  if (handle == nullptr) return os_error(ERROR_INVALID_HANDLE);
  if (is_console(handle)) return read_console(handle, true);
  // One byte at a time, so nothing past the line is taken from the input.
  std::string line;
  for (;;) {
    char c = 0;
    auto got = read_handle(handle, &c, 1);
    if (auto* error = std::get_if<OsError>(&got)) return *error;
    if (std::get<std::size_t>(got) == 0) break;
    line.push_back(c);
    if (c == '\n') break;
  }
  return line;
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

// Writes go straight to the handle; there is no buffer of our own to empty.
std::optional<OsError> flush_standard_error() { return std::nullopt; }

std::optional<std::string> secure_random_bytes(std::byte* out, std::size_t count) {
  while (count > 0) {
    const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(count, 1u << 30));
    const NTSTATUS status = ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out), chunk,
                                              BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) return ntstatus_text(status);
    out += chunk;
    count -= chunk;
  }
  return std::nullopt;
}

std::optional<std::string> open_in_browser(const std::string& address) {
  std::wstring command_line;
  append_quoted_argument(command_line, L"rundll32");
  append_quoted_argument(command_line, L"url.dll,FileProtocolHandler");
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

std::intptr_t standard_input_handle() {
  return reinterpret_cast<std::intptr_t>(standard_handle(STD_INPUT_HANDLE));
}

// A console has no background: every process attached to it may read.
bool standard_input_is_foreground_terminal() { return standard_input_is_terminal(); }

OsResult<std::string> read_file_up_to(const std::filesystem::path& path, std::size_t limit) {
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_os_error();
  const OwnedHandle owner(handle);
  return read_handle_to_end(handle, limit);
}

OsResult<std::string> read_standard_input_up_to(std::size_t limit) {
  HANDLE handle = standard_handle(STD_INPUT_HANDLE);
  if (handle == nullptr) return os_error(ERROR_INVALID_HANDLE);
  if (is_console(handle)) return read_console(handle, false, limit);
  return read_handle_to_end(handle, limit);
}

}  // namespace tavrin::platform
