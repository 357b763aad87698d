/*
 * Helpers that run a child process. start_child forks; in the child it places descriptors 0 to 2,
 * closes all others, applies an optional address-space limit, resets signal dispositions and the
 * mask, and executes the program. reap_child polls for the exit and kills the child at the
 * deadline. poll_timeout, close_fd and read_ready serve a caller's loop that collects output until
 * each stream is closed. The argv and environment pointer arrays are built before the fork, since
 * the child may make only async-signal-safe calls.
 */
#include "e2e/support/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace tavrin::e2e::detail {
namespace {

// The pointers borrow from `texts`, which must stay alive until execve. The array ends with the
// nullptr that execve requires, and const_cast is needed because execve takes char* const*.
std::vector<char*> c_strings(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Only async-signal-safe calls from here to exec: the parent has threads.
[[noreturn]] void become_child(char* const* argv, char* const* envp, const ChildStreams& streams) {
  // setsid starts a new session with no controlling terminal, and TIOCSCTTY then makes `in` that
  // terminal.
  if (streams.controlling_terminal) {
    ::setsid();
    ::ioctl(streams.in, TIOCSCTTY, 0);
  }
  // Move the three out of the way first, so that one may be another's number.
  const int moved[3] = {streams.in < 0 ? -1 : ::fcntl(streams.in, F_DUPFD, 10),
                        streams.out < 0 ? -1 : ::fcntl(streams.out, F_DUPFD, 10),
                        streams.err < 0 ? -1 : ::fcntl(streams.err, F_DUPFD, 10)};
  // Copies at 10 or above cannot collide with 0 to 2. Example: with in = 1 and out = 0, a direct
  // dup2(1, 0) would destroy out before it was placed. The copies taken beforehand avoid that, and
  // a -1 entry leaves its slot closed.
  for (int target = 0; target < 3; ++target) {
    if (moved[target] < 0) {
      ::close(target);
    } else {
      ::dup2(moved[target], target);
    }
  }
  ::close_range(3, ~0U, 0);
  // Soft and hard limits are equal, so the child cannot raise its own limit.
  if (streams.address_space_limit) {
    const rlimit limit{*streams.address_space_limit, *streams.address_space_limit};
    ::setrlimit(RLIMIT_AS, &limit);
  }

  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  // execve resets caught signals but keeps ignored ones ignored, so every disposition is set back
  // to default. Errors for SIGKILL and SIGSTOP are ignored.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    ::sigaction(signal_number, &default_action, nullptr);
  }
  // The signal mask survives execve, so it is emptied too.
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

}  // namespace

pid_t start_child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  const ChildStreams& streams) {
  std::vector<char*> argv_pointers = c_strings(argv);
  std::vector<char*> envp_pointers = c_strings(environment);
  // Both pointer arrays are built before the fork, so the child allocates nothing before exec.
  const pid_t pid = ::fork();
  if (pid == 0) become_child(argv_pointers.data(), envp_pointers.data(), streams);
  // On failure the test failure is recorded and -1 is returned.
  if (pid < 0) ADD_FAILURE() << "fork failed: " << std::strerror(errno);
  return pid;
}

// Polls with WNOHANG every 2 ms instead of blocking, so the child can be killed once the deadline
// passes. SIGKILL is sent only once, and the loop keeps waiting until the killed child is reaped.
// A death by signal sets status -1 and records the signal number.
void reap_child(pid_t pid, std::chrono::steady_clock::time_point deadline, CliResult& result) {
  int wait_status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &wait_status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid failed: " << std::strerror(errno);
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline && !result.timed_out) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(wait_status)) {
    result.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    result.status = -1;
    result.signal = WTERMSIG(wait_status);
  }
}

int poll_timeout(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // A passed deadline gives 0, so poll returns at once instead of waiting forever, which it would
  // do on a negative timeout.
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void read_ready(int& fd, std::string& into) {
  char buffer[8192];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    into.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    close_fd(fd);
  }
}

}  // namespace tavrin::e2e::detail
