#include "e2e/account/login_run.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "e2e/support/child_process.h"

namespace tavrin::e2e {
namespace {

constexpr std::string_view kAddressIntro = "Approve Tavrin CLI in your browser:\n  ";

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void drain(int& fd, std::string& into) {
  char buffer[8192];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    into.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    close_fd(fd);
  }
}

}  // namespace

LoginRun::LoginRun(const CliSandbox& sandbox, const std::vector<std::string>& args) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed: " << std::strerror(errno);
    return;
  }
  const int dev_null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  std::vector<std::string> argv = tavrin_cli_command();
  argv.insert(argv.end(), args.begin(), args.end());
  pid_ = detail::start_child(argv, sandbox.environment(), {dev_null, out[1], err[1], false});
  ::close(dev_null);
  ::close(out[1]);
  ::close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

LoginRun::~LoginRun() {
  if (pid_ > 0 && !finished_) {
    ::kill(pid_, SIGKILL);
    CliResult ignored;
    detail::reap_child(pid_, std::chrono::steady_clock::now(), ignored);
  }
  close_fd(out_);
  close_fd(err_);
}

void LoginRun::pump(std::chrono::steady_clock::time_point deadline) {
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  if (::poll(fds, 2, detail::poll_timeout(deadline)) <= 0) return;
  if (fds[0].revents != 0) drain(out_, result_.out);
  if (fds[1].revents != 0) drain(err_, result_.err);
}

std::string LoginRun::sign_in_address(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::size_t intro = result_.err.find(kAddressIntro);
    if (intro != std::string::npos) {
      const std::size_t start = intro + kAddressIntro.size();
      const std::size_t end = result_.err.find('\n', start);
      if (end != std::string::npos) return result_.err.substr(start, end - start);
    }
    if (std::chrono::steady_clock::now() >= deadline || (out_ < 0 && err_ < 0)) break;
    pump(deadline);
  }
  ADD_FAILURE() << "no sign-in address on standard error; it showed: " << result_.err;
  return "";
}

CliResult LoginRun::finish(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while ((out_ >= 0 || err_ >= 0) && std::chrono::steady_clock::now() < deadline) pump(deadline);
  if (pid_ > 0 && !finished_) {
    detail::reap_child(pid_, deadline, result_);
    finished_ = true;
  }
  return result_;
}

std::vector<std::pair<std::string, std::string>> query_pairs(const std::string& address) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::size_t question = address.find('?');
  if (question == std::string::npos) return pairs;
  std::string_view rest = std::string_view(address).substr(question + 1);
  while (!rest.empty()) {
    const std::string_view piece = rest.substr(0, rest.find('&'));
    const std::size_t equals = piece.find('=');
    pairs.emplace_back(
        std::string(piece.substr(0, equals)),
        equals == std::string_view::npos ? "" : std::string(piece.substr(equals + 1)));
    rest.remove_prefix(std::min(rest.size(), piece.size() + 1));
  }
  return pairs;
}

}  // namespace tavrin::e2e
