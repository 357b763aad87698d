#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "base/text.h"
#include "platform/platform.h"

extern char** environ;

namespace tavrin::platform {

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

OsError os_error(int code) {
  std::string message = std::strerror(code);
  while (!message.empty() && is_white_space(static_cast<unsigned char>(message.back()))) {
    message.pop_back();
  }
  return OsError{code, message + " (os error " + std::to_string(code) + ")",
                 code == ENOENT || code == ENOTDIR, code == EEXIST};
}

OsError last_os_error() { return os_error(errno); }

std::optional<std::string> secure_random_bytes(std::byte* out, std::size_t count) {
  std::size_t filled = 0;
  while (filled < count) {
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
  if (auto browser = environment_variable("BROWSER"); browser && !browser->empty()) {
    program = *browser;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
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
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> argv = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t child = 0;
  const int status =
      ::posix_spawnp(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (status != 0) return os_error(status).text;
  // The child is not waited for; it is reaped by init once this process ends.
  return std::nullopt;
}

void ignore_broken_pipe_signal() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace tavrin::platform
