#include "e2e/support/terminal_session.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "e2e/support/child_process.h"

namespace tavrin::e2e {
namespace {

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads what is there; closes the descriptor at its end. A terminal whose
// other side has closed reports EIO instead of an end of file.
void drain(int& fd, std::string& into) {
  char buffer[4096];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    into.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    close_fd(fd);
  }
}

termios terminal_settings() {
  termios settings{};
  ::cfmakeraw(&settings);
  // A line-editing terminal like a user's, but without output translation.
  settings.c_iflag = ICRNL | IXON | IUTF8;
  settings.c_oflag = 0;
  settings.c_cflag = CS8 | CREAD;
  settings.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  settings.c_cc[VEOF] = 4;   // Ctrl-D
  settings.c_cc[VINTR] = 3;  // Ctrl-C
  settings.c_cc[VERASE] = 127;
  settings.c_cc[VKILL] = 21;  // Ctrl-U
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  ::cfsetispeed(&settings, B38400);
  ::cfsetospeed(&settings, B38400);
  return settings;
}

}  // namespace

TerminalSession::TerminalSession(const std::vector<std::string>& argv,
                                 const std::vector<std::string>& environment) {
  int controller = -1;
  int terminal = -1;
  termios settings = terminal_settings();
  winsize size{24, 80, 0, 0};
  if (::openpty(&controller, &terminal, nullptr, &settings, &size) != 0) {
    ADD_FAILURE() << "openpty failed: " << std::strerror(errno);
    finished_ = true;
    return;
  }
  ::fcntl(controller, F_SETFD, FD_CLOEXEC);
  ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed: " << std::strerror(errno);
    ::close(controller);
    ::close(terminal);
    finished_ = true;
    return;
  }
  detail::ChildStreams streams{terminal, out[1], terminal, true};
  pid_ = detail::start_child(argv, environment, streams);
  ::close(terminal);
  ::close(out[1]);
  terminal_ = controller;
  out_ = out[0];
  if (pid_ < 0) {
    close_fd(terminal_);
    close_fd(out_);
    finished_ = true;
  }
}

TerminalSession::~TerminalSession() {
  if (!finished_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  close_fd(terminal_);
  close_fd(out_);
}

void TerminalSession::pump(std::chrono::steady_clock::time_point deadline) {
  if (terminal_ < 0 && out_ < 0) return;
  pollfd fds[2] = {{terminal_, POLLIN, 0}, {out_, POLLIN, 0}};
  if (::poll(fds, 2, detail::poll_timeout(deadline)) <= 0) return;
  if (fds[0].revents != 0) drain(terminal_, result_.err);
  if (fds[1].revents != 0) drain(out_, result_.out);
}

bool TerminalSession::wait_for(std::string_view text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (result_.err.find(text) == std::string::npos) {
    if (terminal_ < 0 || std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "the terminal never showed \"" << text << "\"; it showed:\n" << result_.err;
      return false;
    }
    pump(deadline);
  }
  return true;
}

void TerminalSession::type(std::string_view bytes) {
  while (!bytes.empty() && terminal_ >= 0) {
    const ssize_t put = ::write(terminal_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      ADD_FAILURE() << "could not type on the terminal: " << std::strerror(errno);
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void TerminalSession::send_line(std::string_view line) {
  type(line);
  type("\n");
}

void TerminalSession::send_end_of_file() { type("\x04"); }

void TerminalSession::send_interrupt() { type("\x03"); }

CliResult TerminalSession::finish(std::chrono::milliseconds limit) {
  if (finished_) return result_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while ((terminal_ >= 0 || out_ >= 0) && std::chrono::steady_clock::now() < deadline) {
    pump(deadline);
  }
  detail::reap_child(pid_, deadline, result_);
  if (result_.timed_out) ADD_FAILURE() << "the program did not finish in time and was killed";
  finished_ = true;
  close_fd(terminal_);
  close_fd(out_);
  return result_;
}

}  // namespace tavrin::e2e
