/*
 * Implements platform.h for POSIX systems through file descriptors: standard streams, files and
 * folders, the environment, random bytes and starting a browser. Paths and arguments pass through
 * as bytes, and only path_to_display turns invalid UTF-8 into U+FFFD. Reads and writes loop until
 * done, retrying on EINTR, and bounded reads take at most one byte past the limit so a caller can
 * tell the source was larger. OwnerOnlyFile keeps its descriptor in handle_, -1 once moved from,
 * and its move operations and destructor close what it holds.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/text.h"
#include "platform/platform.h"

extern char** environ;

namespace tavrin::platform {
namespace {

// Pipes and terminals may take only part of a write; the loop resumes after the bytes taken, and
// an interrupted call is simply retried.
std::optional<OsError> write_fd_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_os_error();
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

// Reads to the end, or until more than `limit` bytes have come.
OsResult<std::string> read_fd_up_to(int fd, std::size_t limit) {
  std::string content;
  char buffer[16384];
  while (content.size() <= limit) {
    // Asks only for what remains up to limit + 1: with limit 10 and 10 bytes held, wanted is 1,
    // and an 11-byte result marks the source as larger.
    const std::size_t wanted = std::min(sizeof buffer, limit + 1 - content.size());
    const ssize_t got = ::read(fd, buffer, wanted);
    if (got < 0) {
      if (errno == EINTR) continue;
      return last_os_error();
    }
    // Zero bytes means end of file.
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

}  // namespace

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::filesystem::path path_from_system_string(const std::string& text) {
  return std::filesystem::path(text);
}

std::string path_to_display(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

std::optional<std::filesystem::path> fallback_config_folder() {
  // An empty value counts as unset for both variables.
  if (auto xdg = environment_variable("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
    return std::filesystem::path(*xdg);
  }
  if (auto home = environment_variable("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".config";
  }
  return std::nullopt;
}

OsError os_error(int code) {
  std::string message = std::strerror(code);
  // strerror text is trimmed of trailing white space, then the code is appended, as in "<message>
  // (os error 2)".
  while (!message.empty() && is_white_space(static_cast<unsigned char>(message.back()))) {
    message.pop_back();
  }
  // ENOTDIR counts as not found: something that is not a folder stands where a folder on the path
  // should be.
  return OsError{code, message + " (os error " + std::to_string(code) + ")",
                 code == ENOENT || code == ENOTDIR, code == EEXIST};
}

OsError last_os_error() { return os_error(errno); }

OsResult<std::string> read_whole_file(const std::filesystem::path& path) {
  return read_file_up_to(path, std::numeric_limits<std::size_t>::max() - 1);
}

std::optional<OsError> create_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return std::nullopt;
  std::filesystem::path partial;
  for (const auto& piece : folder) {
    partial /= piece;
    // Skips the root (for /a/b the pieces are /, a and b) and the empty piece a trailing slash
    // leaves.
    if (piece == partial.root_path() || piece.empty()) continue;
    // Owner-only: the folder holds a secret.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return last_os_error();
  }
  // mkdir accepted EEXIST for any kind of file, so the final path is checked to be a folder;
  // anything else gives ENOTDIR.
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return last_os_error();
  if (!S_ISDIR(info.st_mode)) return os_error(ENOTDIR);
  return std::nullopt;
}

std::optional<OsError> remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) return last_os_error();
  return std::nullopt;
}

// O_CLOEXEC keeps the descriptor out of programs this process starts later, such as the browser.
OsResult<OwnerOnlyFile> OwnerOnlyFile::create_new(const std::filesystem::path& path) {
  // O_EXCL: a file or link planted under the name fails the call instead of
  // receiving the bytes; the mode is owner-only from the start.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return last_os_error();
  return OwnerOnlyFile(fd);
}

// -1 marks the source as empty, so only one object closes the descriptor.
OwnerOnlyFile::OwnerOnlyFile(OwnerOnlyFile&& other) noexcept : handle_(other.handle_) {
  other.handle_ = -1;
}

OwnerOnlyFile& OwnerOnlyFile::operator=(OwnerOnlyFile&& other) noexcept {
  if (this != &other) {
    // The descriptor held before is closed first, or it would leak.
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

OwnerOnlyFile::~OwnerOnlyFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::optional<OsError> OwnerOnlyFile::write_all(std::string_view bytes) {
  return write_fd_all(static_cast<int>(handle_), bytes);
}

std::optional<OsError> OwnerOnlyFile::flush_to_disk() {
  // Forces the written bytes to the disk before the file is renamed over another.
  if (::fsync(static_cast<int>(handle_)) != 0) return last_os_error();
  return std::nullopt;
}

std::optional<OsError> replace_file(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
  // rename replaces an existing `to` in one step when both names are on the same file system.
  if (::rename(from.c_str(), to.c_str()) != 0) return last_os_error();
  return std::nullopt;
}

OsResult<std::string> read_standard_input() {
  return read_standard_input_up_to(std::numeric_limits<std::size_t>::max() - 1);
}

OsResult<std::string> read_standard_input_line() {
  // One byte at a time, so nothing past the line is taken from the input.
  std::string line;
  for (;;) {
    char c = 0;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0) {
      if (errno == EINTR) continue;
      return last_os_error();
    }
    if (got == 0) break;
    line.push_back(c);
    // The line feed is kept, so an empty result means end of input while "\n" is an empty line.
    if (c == '\n') break;
  }
  return line;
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

// Writes go straight to the descriptor; nothing is buffered here.
std::optional<OsError> flush_standard_error() { return std::nullopt; }

std::optional<std::string> secure_random_bytes(std::byte* out, std::size_t count) {
  std::size_t filled = 0;
  while (filled < count) {
    // getrandom may fill fewer bytes than asked or be interrupted; the loop continues from
    // `filled` until all `count` bytes are set.
    const ssize_t got = ::getrandom(out + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return last_os_error().text;
    }
    filled += static_cast<std::size_t>(got);
  }
  return std::nullopt;
}

std::optional<std::string> open_in_browser(const std::string& address) {
  std::string program = "xdg-open";
  // A non-empty $BROWSER names the program, looked up through PATH by posix_spawnp; otherwise
  // xdg-open is used.
  if (auto browser = environment_variable("BROWSER"); browser && !browser->empty()) {
    program = *browser;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser's output goes to /dev/null so it does not mix into this program's terminal output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group of its own, so a Ctrl+C at the prompt does not reach the browser.
  // SIGPIPE back to its default: this process ignores it, and an ignored signal
  // would stay ignored in the browser too.
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  // Group 0 makes a new group whose id is the child's own pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  // The address travels as one argument with no shell in between, so its characters are not
  // interpreted.
  std::vector<char*> argv = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t child = 0;
  const int status =
      ::posix_spawnp(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns the error number instead of setting errno, hence os_error(status).
  if (status != 0) return os_error(status).text;
  // The child is not waited for; it is reaped by init once this process ends.
  return std::nullopt;
}

// With SIGPIPE ignored, a write to a closed pipe fails with EPIPE through write_fd_all instead of
// ending the process.
void ignore_broken_pipe_signal() { ::signal(SIGPIPE, SIG_IGN); }

std::intptr_t standard_input_handle() { return STDIN_FILENO; }

bool standard_input_is_foreground_terminal() {
  // Foreground only when the terminal's foreground process group is this process's own; otherwise
  // a read would stop the process.
  return standard_input_is_terminal() && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

OsResult<std::string> read_file_up_to(const std::filesystem::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return last_os_error();
  auto content = read_fd_up_to(fd, limit);
  ::close(fd);
  return content;
}

OsResult<std::string> read_standard_input_up_to(std::size_t limit) {
  return read_fd_up_to(STDIN_FILENO, limit);
}

}  // namespace tavrin::platform
