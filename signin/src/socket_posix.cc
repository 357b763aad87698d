#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "socket.h"

namespace morvane::signin::net {
namespace {

SocketError error_from(int code) {
  std::string message = std::strerror(code);
  while (!message.empty() && (message.back() == ' ' || message.back() == '\n')) {
    message.pop_back();
  }
  // Linux reports on accept the errors of a connection that is already gone.
  const bool gone = code == ECONNABORTED || code == EPROTO || code == ENETDOWN ||
                    code == ENOPROTOOPT || code == EHOSTDOWN || code == ENONET ||
                    code == EHOSTUNREACH || code == EOPNOTSUPP || code == ENETUNREACH;
  return SocketError{message + " (os error " + std::to_string(code) + ")",
                     code == EAGAIN || code == EWOULDBLOCK, gone};
}

// Reads errno, so it must run straight after the failing call, before anything else can change
// errno.
SocketError last_error() { return error_from(errno); }

int fd(const Socket& socket) { return static_cast<int>(socket.handle()); }

}  // namespace

void Socket::close() {
  // Resetting the handle makes a later close, or the destructor, do nothing.
  if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
  handle_ = kNoHandle;
}

SocketResult<Socket> listen_on_loopback() {
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.is_open()) return last_error();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 lets the system pick a free port; INADDR_LOOPBACK in network byte order limits the
  // listener to 127.0.0.1.
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd(socket), SOMAXCONN) != 0) {
    // last_error() is evaluated before the socket's destructor closes the descriptor, so errno
    // still reports bind or listen.
    return last_error();
  }
  return socket;
}

SocketResult<std::uint16_t> local_port(const Socket& socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return last_error();
  }
  return static_cast<std::uint16_t>(ntohs(address.sin_port));
}

std::optional<SocketError> set_non_blocking(const Socket& socket, bool non_blocking) {
  const int flags = ::fcntl(fd(socket), F_GETFL);
  if (flags < 0) return last_error();
  const int wanted = non_blocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  if (::fcntl(fd(socket), F_SETFL, wanted) != 0) return last_error();
  return std::nullopt;
}

SocketResult<Socket> accept_connection(const Socket& listener) {
  for (;;) {
    const int connection = ::accept4(fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) return Socket(connection);
    if (errno == EINTR) continue;
    // On a non-blocking listener with no waiting connection this is EAGAIN, reported as
    // would_block.
    return last_error();
  }
}

SocketResult<std::size_t> receive(const Socket& socket, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::recv(fd(socket), buffer, size, 0);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    return last_error();
  }
}

bool send_all(const Socket& socket, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a browser that has gone must not end the process.
    const ssize_t sent = ::send(fd(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      // Any other error ends the send, including EAGAIN on a non-blocking socket whose buffer is
      // full; bytes already sent stay sent.
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::optional<SocketError> wait_readable(std::vector<Watched>& watched,
                                         std::chrono::milliseconds limit) {
  std::vector<pollfd> fds;
  fds.reserve(watched.size());
  for (const Watched& one : watched) fds.push_back({static_cast<int>(one.handle), POLLIN, 0});
  // Negative limits become 0, so poll returns at once, and longer limits are capped at INT_MAX
  // milliseconds to fit poll's int timeout.
  const int timeout = static_cast<int>(std::min<std::chrono::milliseconds::rep>(
      std::max<std::chrono::milliseconds::rep>(limit.count(), 0), INT_MAX));
  const int count = ::poll(fds.data(), fds.size(), timeout);
  if (count < 0) {
    // A signal only cuts the wait short; the caller looks at the clock and waits again.
    if (errno == EINTR) return std::nullopt;
    return last_error();
  }
  // fds was built in watched's order, so index i matches; any revents, including a hang-up or
  // error, marks the entry ready.
  for (std::size_t i = 0; i < watched.size(); ++i) watched[i].ready = fds[i].revents != 0;
  return std::nullopt;
}

SocketResult<std::string> read_typed_input(std::intptr_t handle) {
  // A terminal hands over one line per read.
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle), buffer, sizeof buffer);
    // 0 bytes means end of input and gives an empty string; one read returns at most 4096 bytes.
    if (got >= 0) return std::string(buffer, static_cast<std::size_t>(got));
    if (errno == EINTR) continue;
    return last_error();
  }
}

}  // namespace morvane::signin::net
