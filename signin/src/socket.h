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
  void close();

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
};

// The system's text for a failed socket call: "{message} (os error {code})".
struct SocketError {
  std::string text;
  bool would_block = false;
};

template <class T>
using SocketResult = std::variant<T, SocketError>;

// A TCP socket listening on 127.0.0.1 at a port the system picks.
SocketResult<Socket> listen_on_loopback();
SocketResult<std::uint16_t> local_port(const Socket& socket);
std::optional<SocketError> set_non_blocking(const Socket& socket, bool non_blocking);
bool set_read_timeout(const Socket& socket, std::chrono::milliseconds timeout);

// A waiting connection; SocketError::would_block when there is none.
SocketResult<Socket> accept_connection(const Socket& listener);
// A second handle on the same connection.
SocketResult<Socket> duplicate(const Socket& socket);
// Up to `size` bytes; 0 at the end of the stream.
SocketResult<std::size_t> receive(const Socket& socket, char* buffer, std::size_t size);
// Writes all bytes; false when the peer has gone.
bool send_all(const Socket& socket, std::string_view bytes);

}  // namespace morvane::signin::net
