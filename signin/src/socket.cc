#include <utility>

#include "socket.h"

// Moving and dropping a socket are the same everywhere; closing it is each
// system's own (socket_posix.cc, socket_win32.cc).
namespace morvane::signin::net {

Socket::Socket(Socket&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

Socket::~Socket() { close(); }

}  // namespace morvane::signin::net
