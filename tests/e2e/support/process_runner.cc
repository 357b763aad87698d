/*
 * Starts a child program with chosen standard streams and collects its standard output and
 * standard error as they arrive, while feeding any given input through a non-blocking pipe. The
 * constructor turns RunOptions into descriptors, hands the child's ends to detail::start_child and
 * closes the parent's copies. pump polls the three parent ends once; wait_until and finish call it
 * in a loop until their condition holds, both streams end or the deadline passes. finish reaps the
 * child and marks the object finished, after which the destructor only closes descriptors, while
 * an unfinished child is killed and reaped on destruction.
 */
#include "e2e/support/process_runner.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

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

// A pseudo-terminal as the system sets one up: {controlling side, terminal}.
Pipe make_terminal() {
  int controller = -1;
  int terminal = -1;
  if (::openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty failed: " << std::strerror(errno);
    return {};
  }
  ::fcntl(controller, F_SETFD, FD_CLOEXEC);
  ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
  return {controller, terminal};
}

}  // namespace

RunningProcess::RunningProcess(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment,
                               const RunOptions& options) {
  // A program that exits without reading its input must not take the test with it.
  ::signal(SIGPIPE, SIG_IGN);
  int dev_null = -1;
  Pipe in;
  int child_in = -1;
  // Precedence: stdin_closed leaves child_in at -1; otherwise stdin_text wins over stdin_file, and
  // with neither the child reads /dev/null.
  if (!options.stdin_closed) {
    if (options.stdin_text) {
      in = make_pipe();
      child_in = in.read;
    } else {
      dev_null = ::open(options.stdin_file ? options.stdin_file->c_str() : "/dev/null",
                        O_RDONLY | O_CLOEXEC);
      child_in = dev_null;
    }
  }
  Pipe out = options.stdout_on_terminal ? make_terminal() : make_pipe();
  // With its reader closed here, out_ stays -1, so pump's poll skips that slot and the loops wait
  // on standard error alone.
  if (options.stdout_closed) detail::close_fd(out.read);  // before the child exists: no race
  Pipe err = options.stderr_on_terminal ? make_terminal() : make_pipe();
  out_ = out.read;
  err_ = err.read;
  // in.write stays -1 unless stdin_text made a pipe.
  in_ = in.write;
  if (options.stdin_text) pending_input_ = *options.stdin_text;

  start(argv, environment, {child_in, out.write, err.write, false, options.address_space_limit});
  // The parent drops its copies of the child's ends so that the child's exit shows as end of file
  // on out_ and err_; a write end kept open here would keep the read loops waiting until the
  // deadline.
  detail::close_fd(dev_null);
  detail::close_fd(in.read);
  detail::close_fd(out.write);
  detail::close_fd(err.write);
  // Non-blocking, so pump's write takes only what the pipe has room for and never stalls the
  // reading; an empty stdin_text closes the pipe at once, giving the child immediate end of file.
  if (in_ >= 0) {
    ::fcntl(in_, F_SETFL, O_NONBLOCK);
    if (pending_input_.empty()) detail::close_fd(in_);
  }
}

RunningProcess::RunningProcess(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment,
                               const detail::ChildStreams& child, int out_reader, int err_reader)
    : out_(out_reader), err_(err_reader) {
  start(argv, environment, child);
}

void RunningProcess::start(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment,
                           const detail::ChildStreams& child) {
  pid_ = detail::start_child(argv, environment, child);
  // On a failed start all parent ends close and the object counts as finished, so finish returns
  // the empty result and the destructor sends no signal.
  if (pid_ < 0) {
    detail::close_fd(in_);
    detail::close_fd(out_);
    detail::close_fd(err_);
    finished_ = true;
  }
}

RunningProcess::~RunningProcess() {
  // A child still running is killed and reaped within five seconds so it does not outlive the
  // test; its result is discarded.
  if (!finished_) {
    ::kill(pid_, SIGKILL);
    CliResult ignored;
    detail::reap_child(pid_, std::chrono::steady_clock::now() + std::chrono::seconds(5), ignored);
  }
  detail::close_fd(in_);
  detail::close_fd(out_);
  detail::close_fd(err_);
}

void RunningProcess::pump(std::chrono::steady_clock::time_point deadline) {
  // poll skips negative descriptors, such as input already closed, so one array serves every
  // state.
  pollfd fds[3] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {in_, POLLOUT, 0}};
  // On timeout or a poll error it returns without reading; the callers' loops check the deadline
  // themselves.
  if (::poll(fds, 3, detail::poll_timeout(deadline)) <= 0) return;
  if (fds[0].revents != 0) detail::read_ready(out_, result_.out);
  if (fds[1].revents != 0) detail::read_ready(err_, result_.err);
  if (fds[2].revents != 0) {
    // Writes what the pipe takes; closes it when all is written or the program
    // stopped reading.
    const ssize_t put = ::write(in_, pending_input_.data(), pending_input_.size());
    // A partial write keeps the rest for the next round; an error other than EINTR or EAGAIN, such
    // as EPIPE once the child has closed its input, drops the rest.
    if (put > 0) {
      pending_input_.erase(0, static_cast<std::size_t>(put));
    } else if (errno != EINTR && errno != EAGAIN) {
      pending_input_.clear();
    }
    if (pending_input_.empty()) detail::close_fd(in_);
  }
}

bool RunningProcess::wait_until(const std::function<bool(const CliResult&)>& seen,
                                std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The loop also ends once both streams are closed, since nothing more can change what `seen` is
  // tested on.
  while (!seen(result_) && (out_ >= 0 || err_ >= 0) &&
         std::chrono::steady_clock::now() < deadline) {
    pump(deadline);
  }
  return seen(result_);
}

void RunningProcess::send_signal(int signal_number) const {
  if (!finished_) ::kill(pid_, signal_number);
}

CliResult RunningProcess::finish(std::chrono::milliseconds limit) {
  // A second call, or a call after a failed start, returns the stored result without waiting.
  if (finished_) return result_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while ((out_ >= 0 || err_ >= 0) && std::chrono::steady_clock::now() < deadline) pump(deadline);
  // The readers close before reaping, so a child still writing cannot sit blocked on a full pipe
  // while reap_child waits.
  detail::close_fd(in_);
  detail::close_fd(out_);
  detail::close_fd(err_);
  detail::reap_child(pid_, deadline, result_);
  finished_ = true;
  if (result_.timed_out) ADD_FAILURE() << "the program did not finish in time and was killed";
  return result_;
}

CliResult run_process(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, const RunOptions& options) {
  // The temporary is destroyed right after finish, whose finished_ flag keeps the destructor from
  // signalling the reaped child.
  return RunningProcess(argv, environment, options).finish(options.limit);
}

}  // namespace tavrin::e2e
