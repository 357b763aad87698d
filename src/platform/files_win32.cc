/*
 * Implements the Windows side of the file calls declared in platform.h: path conversion, bounded
 * reads, creating folders, removing files, owner-only new files and renaming over a file. Paths
 * are built as UTF-16 from the program's WTF-8 strings by wide_from. Reads open the file with full
 * sharing and pass the handle to read_handle_to_end, and an OwnedHandle closes it on every return.
 * OwnerOnlyFile::create_new makes the file under a descriptor that grants only the current user,
 * and its handle is then written, flushed and closed through the shared handle helpers.
 */
#include <windows.h>
// windows.h first: the header below needs its types.
#include <sddl.h>

#include <memory>

#include "platform/handle_io_win32.h"
#include "platform/platform.h"
#include "platform/wtf8.h"

namespace tavrin::platform {
namespace {

// Deleter for memory the system hands back to be released with LocalFree, such as the descriptor
// built from SDDL text.
struct LocalFreer {
  void operator()(void* memory) const { ::LocalFree(memory); }
};

// A protected DACL that grants the current user full access and nobody else.
std::unique_ptr<void, LocalFreer> owner_only_descriptor() {
  HANDLE token_handle = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token_handle)) return nullptr;
  const OwnedHandle token(token_handle);
  // The first GetTokenInformation call only reports in `size` how many bytes the TokenUser record
  // needs; the second fills a buffer of that size.
  DWORD size = 0;
  ::GetTokenInformation(token_handle, TokenUser, nullptr, 0, &size);
  std::unique_ptr<unsigned char[]> user(new unsigned char[size]);
  if (!::GetTokenInformation(token_handle, TokenUser, user.get(), size, &size)) return nullptr;
  LPWSTR sid_text = nullptr;
  if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid, &sid_text)) {
    return nullptr;
  }
  // D: starts the DACL, P protects it from inherited entries, and the one entry (A) allows full
  // file access (FA) to the user's SID text.
  const std::wstring sddl = std::wstring(L"D:P(A;;FA;;;") + sid_text + L")";
  ::LocalFree(sid_text);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
    return nullptr;
  }
  return std::unique_ptr<void, LocalFreer>(descriptor);
}

}  // namespace

std::filesystem::path path_from_system_string(const std::string& text) {
  // Strings from the system were carried as WTF-8, so this gives back the same UTF-16, unpaired
  // surrogates included.
  return std::filesystem::path(wide_from(text));
}

std::string path_to_display(const std::filesystem::path& path) {
  // Only for showing: unpaired surrogates become U+FFFD, so the text may not convert back to the
  // same path.
  const std::wstring& native = path.native();
  return utf8_lossy_from_utf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(native.data()), native.size()));
}

std::optional<std::filesystem::path> fallback_config_folder() { return std::nullopt; }

Result<std::string, OsError> read_whole_file(const std::filesystem::path& path) {
  // The bounded read may take up to limit + 1 bytes, so the limit stays one below the maximum to
  // keep that sum from wrapping.
  return read_file_up_to(path, std::numeric_limits<std::size_t>::max() - 1);
}

Result<std::string, OsError> read_file_up_to(const std::filesystem::path& path, std::size_t limit) {
  // Full sharing lets a file that is open elsewhere still be read, and does not stop others from
  // renaming or deleting it meanwhile.
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_os_error();
  const OwnedHandle owner(handle);
  return read_handle_to_end(handle, limit);
}

std::optional<OsError> create_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return std::nullopt;
  std::filesystem::path partial;
  // For C:\a\b, partial becomes C:, C:\, C:\a and C:\a\b; the first two have no relative part and
  // are skipped, the rest are created in turn.
  for (const auto& piece : folder) {
    partial /= piece;
    if (!partial.has_relative_path()) continue;
    if (::CreateDirectoryW(partial.c_str(), nullptr)) continue;
    // Taken before GetFileAttributesW runs, because that call would replace the last error.
    const OsError error = last_os_error();
    // Existing folders are fine, and so are the ones that cannot be created
    // but exist (a share's root, a drive that refuses the call).
    const DWORD attributes = ::GetFileAttributesW(partial.c_str());
    // A file (not a folder) under that name still fails with the creation error.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    return error;
  }
  return std::nullopt;
}

std::optional<OsError> remove_file(const std::filesystem::path& path) {
  if (!::DeleteFileW(path.c_str())) return last_os_error();
  return std::nullopt;
}

Result<OwnerOnlyFile, OsError> OwnerOnlyFile::create_new(const std::filesystem::path& path) {
  const auto descriptor = owner_only_descriptor();
  if (!descriptor) return last_os_error();
  // FALSE: the handle is not inherited by child processes started with handle inheritance.
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor.get(), FALSE};
  // CREATE_NEW: a file or link planted under the name fails the call instead of
  // receiving the bytes. Opened with sharing that lets the file be renamed over
  // the target while open.
  HANDLE handle = ::CreateFileW(
      path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_os_error();
  // INVALID_HANDLE_VALUE is -1 as an integer, the same as kNoHandle, and was ruled out just above.
  return OwnerOnlyFile(reinterpret_cast<std::intptr_t>(handle));
}

void OwnerOnlyFile::close() {
  // Resetting to kNoHandle stops the destructor or a move assignment from closing the handle a
  // second time.
  if (handle_ != kNoHandle) ::CloseHandle(as_handle(handle_));
  handle_ = kNoHandle;
}

std::optional<OsError> OwnerOnlyFile::write_all(std::string_view bytes) {
  return write_handle_all(as_handle(handle_), bytes);
}

std::optional<OsError> OwnerOnlyFile::flush_to_disk() {
  // Forces the written bytes out of the cache, so content is on disk before the file is renamed
  // over another.
  if (!::FlushFileBuffers(as_handle(handle_))) return last_os_error();
  return std::nullopt;
}

std::optional<OsError> replace_file(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
  // MOVEFILE_REPLACE_EXISTING: without it the call fails when `to` exists.
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return last_os_error();
  return std::nullopt;
}

}  // namespace tavrin::platform
