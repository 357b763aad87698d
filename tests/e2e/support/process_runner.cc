#include "e2e/support/process_runner.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "e2e/support/child_process.h"

namespace tavrin::e2e {
namespace {

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed: " << std::strerror(errno);
    return {};
  }
  return {fds[0], fds[1]};
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads what is there; closes the descriptor at its end.
void drain(int& fd, std::string& into) {
  char buffer[8192];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    into.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    close_fd(fd);
  }
}

// Writes what the pipe takes; closes the descriptor when all is written or
// the program stopped reading.
void feed(int& fd, std::string_view& pending) {
  const ssize_t put = ::write(fd, pending.data(), pending.size());
  if (put > 0) {
    pending.remove_prefix(static_cast<std::size_t>(put));
  } else if (errno != EINTR && errno != EAGAIN) {
    pending = {};
  }
  if (pending.empty()) close_fd(fd);
}

}  // namespace

CliResult run_process(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, const RunOptions& options) {
  const auto deadline = std::chrono::steady_clock::now() + options.limit;
  CliResult result;
  // A program that exits without reading its input must not take the test with it.
  ::signal(SIGPIPE, SIG_IGN);

  detail::ChildStreams streams;
  int dev_null = -1;
  Pipe in;
  if (!options.stdin_closed) {
    if (options.stdin_text) {
      in = make_pipe();
      streams.in = in.read;
    } else {
      dev_null = ::open(options.stdin_file ? options.stdin_file->c_str() : "/dev/null",
                        O_RDONLY | O_CLOEXEC);
      streams.in = dev_null;
    }
  }
  Pipe out = make_pipe();
  if (options.stdout_closed) close_fd(out.read);  // before the child exists: no race
  streams.out = out.write;
  Pipe err = make_pipe();
  streams.err = err.write;

  const pid_t pid = detail::start_child(argv, environment, streams);
  close_fd(dev_null);
  close_fd(in.read);
  close_fd(out.write);
  close_fd(err.write);
  if (pid < 0) {
    close_fd(in.write);
    close_fd(out.read);
    close_fd(err.read);
    return result;
  }

  std::string_view pending;
  if (in.write >= 0) {
    pending = *options.stdin_text;
    ::fcntl(in.write, F_SETFL, O_NONBLOCK);
    if (pending.empty()) close_fd(in.write);
  }
  while ((out.read >= 0 || err.read >= 0) && std::chrono::steady_clock::now() < deadline) {
    pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}};
    if (::poll(fds, 3, detail::poll_timeout(deadline)) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) drain(out.read, result.out);
    if (fds[1].revents != 0) drain(err.read, result.err);
    if (fds[2].revents != 0) feed(in.write, pending);
  }
  close_fd(in.write);
  close_fd(out.read);
  close_fd(err.read);
  detail::reap_child(pid, deadline, result);
  if (result.timed_out) ADD_FAILURE() << "the program did not finish in time and was killed";
  return result;
}

}  // namespace tavrin::e2e
