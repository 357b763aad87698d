/*
 * Runs a program on a pseudo-terminal set up like a user's line-editing terminal, with standard
 * output on a separate pipe. The controlling side goes to RunningProcess as its standard-error
 * reader, so everything the terminal shows, echoes included, is collected as err, while a
 * duplicate of it, typing_, is kept for writing keystrokes. The terminal side is the child's
 * standard input, standard error and controlling terminal. When setup fails, process_ stays empty
 * and the methods find no process to wait on, type to or finish.
 */
#include "e2e/support/terminal_session.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "e2e/support/child_process.h"

namespace tavrin::e2e {
namespace {

termios terminal_settings() {
  termios settings{};
  ::cfmakeraw(&settings);
  // A line-editing terminal like a user's, but without output translation.
  settings.c_iflag = ICRNL | IXON | IUTF8;
  settings.c_oflag = 0;
  settings.c_cflag = CS8 | CREAD;
  // ICANON lets the terminal itself handle erase, kill and Ctrl-D, and ISIG turns a typed Ctrl-C
  // into SIGINT for the program.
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
  int out[2] = {-1, -1};
  if (::openpty(&controller, &terminal, nullptr, &settings, &size) != 0) {
    ADD_FAILURE() << "openpty failed: " << std::strerror(errno);
  } else if (::pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed: " << std::strerror(errno);
  }
  if (controller >= 0) ::fcntl(controller, F_SETFD, FD_CLOEXEC);
  if (terminal >= 0) ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
  // A separate descriptor for typing, because RunningProcess takes over controller and closes it
  // in finish; typing_ stays open until finish here or the destructor.
  if (controller >= 0) typing_ = ::fcntl(controller, F_DUPFD_CLOEXEC, 0);
  if (controller < 0 || out[0] < 0) {
    detail::close_fd(controller);
    detail::close_fd(terminal);
    detail::close_fd(out[0]);
    detail::close_fd(out[1]);
    return;
  }
  // The terminal is standard input, the controlling terminal and standard error.
  process_ = std::make_unique<RunningProcess>(
      argv, environment, detail::ChildStreams{terminal, out[1], terminal, true}, out[0],
      controller);
  // With the parent's copy closed, only the child holds the terminal open, so its exit can end the
  // reading of the controlling side.
  detail::close_fd(terminal);
  detail::close_fd(out[1]);
}

TerminalSession::~TerminalSession() {
  process_.reset();
  detail::close_fd(typing_);
}

bool TerminalSession::wait_for(std::string_view text, std::chrono::milliseconds limit) {
  const auto shows_text = [&](const CliResult& so_far) {
    // Searches all of err each time, so text shown before the call also counts.
    return so_far.err.find(text) != std::string::npos;
  };
  const bool shown = process_ && process_->wait_until(shows_text, limit);
  if (!shown) {
    ADD_FAILURE() << "the terminal never showed \"" << text << "\"; it showed:\n"
                  << terminal_text();
  }
  return shown;
}

const std::string& TerminalSession::terminal_text() const {
  static const std::string kNothing;
  // A static empty string gives a reference that stays valid when there is no process.
  return process_ ? process_->so_far().err : kNothing;
}

void TerminalSession::type(std::string_view bytes) {
  while (!bytes.empty() && typing_ >= 0) {
    const ssize_t put = ::write(typing_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      if (errno == EIO) return;  // the program has ended and let go of the terminal
      ADD_FAILURE() << "could not type on the terminal: " << std::strerror(errno);
      return;
    }
    // Partial writes loop until every byte is taken.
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
  const CliResult result = process_ ? process_->finish(limit) : CliResult{};
  // typing_ closes only after the program has ended, so typing right up to the end still reaches
  // the terminal.
  detail::close_fd(typing_);
  return result;
}

}  // namespace tavrin::e2e
