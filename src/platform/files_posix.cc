/*
 * POSIX file operations for the platform layer: converting paths, finding a config folder, bounded
 * file reads, owner-only folder and file creation, removal, and rename-based replacement.
 * OwnerOnlyFile is made by create_new, then written, flushed and closed through its descriptor.
 * replace_file moves a finished file over its target.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

#include "base/text.h"
#include "platform/descriptor_io_posix.h"
#include "platform/platform.h"
#include "platform/stream_reading.h"

namespace tavrin::platform {

std::filesystem::path path_from_system_string(const std::string& text) {
  return std::filesystem::path(text);
}

std::string path_to_display(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

std::optional<std::filesystem::path> fallback_config_folder() {
  // XDG_CONFIG_HOME wins when it is set and not empty. Otherwise HOME is used with .config added,
  // so HOME=/home/a gives /home/a/.config. An empty variable counts as unset.
  if (auto xdg = environment_variable("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
    return std::filesystem::path(*xdg);
  }
  if (auto home = environment_variable("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".config";
  }
  return std::nullopt;
}

Result<std::string, OsError> read_whole_file(const std::filesystem::path& path) {
  return read_file_up_to(path, std::numeric_limits<std::size_t>::max() - 1);
}

Result<std::string, OsError> read_file_up_to(const std::filesystem::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return last_os_error();
  // The descriptor is closed whether the read succeeded or failed, and then the content or the
  // error is returned.
  auto content =
      read_up_to(limit, [fd](char* buffer, std::size_t size) { return read_fd(fd, buffer, size); });
  ::close(fd);
  return content;
}

std::optional<OsError> create_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return std::nullopt;
  std::filesystem::path partial;
  for (const auto& piece : folder) {
    partial /= piece;
    // Skips the root, which needs no mkdir, and the empty last piece that a trailing separator
    // yields: "a/b/" iterates as a, b and an empty piece.
    if (piece == partial.root_path() || piece.empty()) continue;
    // Owner-only: the folder holds a secret.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return last_os_error();
  }
  // mkdir reports EEXIST for an existing file too, so this stat confirms that the full path really
  // is a folder.
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return last_os_error();
  if (!S_ISDIR(info.st_mode)) return os_error(ENOTDIR);
  return std::nullopt;
}

std::optional<OsError> remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) return last_os_error();
  return std::nullopt;
}

Result<OwnerOnlyFile, OsError> OwnerOnlyFile::create_new(const std::filesystem::path& path) {
  // O_EXCL: a file or link planted under the name fails the call instead of
  // receiving the bytes; the mode is owner-only from the start.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return last_os_error();
  return OwnerOnlyFile(fd);
}

void OwnerOnlyFile::close() {
  // Resetting to kNoHandle makes a second close do nothing.
  if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
  handle_ = kNoHandle;
}

std::optional<OsError> OwnerOnlyFile::write_all(std::string_view bytes) {
  return write_fd_all(static_cast<int>(handle_), bytes);
}

std::optional<OsError> OwnerOnlyFile::flush_to_disk() {
  if (::fsync(static_cast<int>(handle_)) != 0) return last_os_error();
  return std::nullopt;
}

std::optional<OsError> replace_file(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
  // On one file system, rename replaces an existing target in a single step.
  if (::rename(from.c_str(), to.c_str()) != 0) return last_os_error();
  return std::nullopt;
}

}  // namespace tavrin::platform
