#pragma once

// The few socket calls the callback listener makes, behind one small type so
// that each operating system has its own implementation file.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace morvane::signin::net {

// An open socket; closed when dropped.
class Socket {
 public:
  Socket() = default;
  explicit Socket(std::intptr_t handle) : handle_(handle) {}
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket();

  bool is_open() const { return handle_ != kNoHandle; }
  std::intptr_t handle() const { return handle_; }
  // Closes the socket, if open (the system's own call).
  void close();

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
};

// The system's text for a failed socket call: "{message} (os error {code})".
struct SocketError {
  std::string text;
  bool would_block = false;
  // The peer went away before its connection was taken; nothing to do with the listener.
  bool connection_gone = false;
};

template <class T>
using SocketResult = std::variant<T, SocketError>;

// A TCP socket listening on 127.0.0.1 at a port the system picks.
SocketResult<Socket> listen_on_loopback();
SocketResult<std::uint16_t> local_port(const Socket& socket);
std::optional<SocketError> set_non_blocking(const Socket& socket, bool non_blocking);

// A waiting connection; SocketError::would_block when there is none.
SocketResult<Socket> accept_connection(const Socket& listener);
// Up to `size` bytes; 0 at the end of the stream; SocketError::would_block when
// nothing has come yet on a non-blocking socket.
SocketResult<std::size_t> receive(const Socket& socket, char* buffer, std::size_t size);
// Writes all bytes; false when the peer has gone or its buffer is full.
bool send_all(const Socket& socket, std::string_view bytes);

// One thing the wait watches: a socket, or the typed input (a file descriptor
// elsewhere, a console or pipe handle on Windows).
struct Watched {
  std::intptr_t handle = -1;
  bool is_socket = true;
  bool ready = false;  // set by wait_readable: it can be read (or has failed) now
};

// Waits until at least one of `watched` can be read, or `limit` has passed.
std::optional<SocketError> wait_readable(std::vector<Watched>& watched,
                                         std::chrono::milliseconds limit);

// What the typed input holds now, as UTF-8: at most one line on a terminal.
// Empty at the end of the input.
SocketResult<std::string> read_typed_input(std::intptr_t handle);

}  // namespace morvane::signin::net
