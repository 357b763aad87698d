#include <winsock2.h>
// winsock2.h first: windows.h would otherwise bring in the old winsock.h.
#include <windows.h>

#include <algorithm>

#include "socket.h"

namespace morvane::signin::net {
namespace {

std::string utf8_from_wide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
  return text;
}

SocketError error_from(int code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string message = length != 0 ? utf8_from_wide(std::wstring_view(buffer, length)) : "";
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!message.empty() && (message.back() == ' ' || message.back() == '\n' ||
                              message.back() == '\r' || message.back() == '\t')) {
    message.pop_back();
  }
  if (message.empty()) message = "Unknown error";
  return SocketError{message + " (os error " + std::to_string(code) + ")", code == WSAEWOULDBLOCK};
}

SocketError last_error() { return error_from(::WSAGetLastError()); }

SOCKET raw(const Socket& socket) { return static_cast<SOCKET>(socket.handle()); }

Socket wrap(SOCKET socket) {
  return socket == INVALID_SOCKET ? Socket() : Socket(static_cast<std::intptr_t>(socket));
}

// Winsock is started once per process and left running until it ends.
std::optional<SocketError> start_winsock() {
  static const int status = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (status != 0) return error_from(status);
  return std::nullopt;
}

// Not inherited: a browser started meanwhile must not hold the listener open.
SOCKET new_tcp_socket() {
  return ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
}

}  // namespace

Socket::Socket(Socket&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = kNoHandle;
  }
  return *this;
}

Socket::~Socket() { close(); }

void Socket::close() {
  if (handle_ != kNoHandle) ::closesocket(static_cast<SOCKET>(handle_));
  handle_ = kNoHandle;
}

SocketResult<Socket> listen_on_loopback() {
  if (auto error = start_winsock()) return *error;
  Socket socket = wrap(new_tcp_socket());
  if (!socket.is_open()) return last_error();
  // Without this, another program could bind the same port and take the callback.
  const BOOL exclusive = TRUE;
  if (::setsockopt(raw(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                   reinterpret_cast<const char*>(&exclusive), sizeof exclusive) != 0) {
    return last_error();
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(raw(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(raw(socket), SOMAXCONN) != 0) {
    return last_error();
  }
  return socket;
}

SocketResult<std::uint16_t> local_port(const Socket& socket) {
  sockaddr_in address{};
  int length = sizeof address;
  if (::getsockname(raw(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return last_error();
  }
  return static_cast<std::uint16_t>(ntohs(address.sin_port));
}

std::optional<SocketError> set_non_blocking(const Socket& socket, bool non_blocking) {
  u_long mode = non_blocking ? 1 : 0;
  if (::ioctlsocket(raw(socket), FIONBIO, &mode) != 0) return last_error();
  return std::nullopt;
}

bool set_read_timeout(const Socket& socket, std::chrono::milliseconds timeout) {
  // Winsock takes the time-out as a DWORD of milliseconds, not a timeval.
  const DWORD value = static_cast<DWORD>(timeout.count());
  return ::setsockopt(raw(socket), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0;
}

SocketResult<Socket> accept_connection(const Socket& listener) {
  for (;;) {
    const SOCKET connection = ::accept(raw(listener), nullptr, nullptr);
    if (connection != INVALID_SOCKET) return wrap(connection);
    if (::WSAGetLastError() == WSAEINTR) continue;
    return last_error();
  }
}

SocketResult<Socket> duplicate(const Socket& socket) {
  WSAPROTOCOL_INFOW info{};
  if (::WSADuplicateSocketW(raw(socket), ::GetCurrentProcessId(), &info) != 0) {
    return last_error();
  }
  Socket copy = wrap(::WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info,
                                  0, WSA_FLAG_NO_HANDLE_INHERIT));
  if (!copy.is_open()) return last_error();
  return copy;
}

SocketResult<std::size_t> receive(const Socket& socket, char* buffer, std::size_t size) {
  const int wanted = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
  for (;;) {
    const int got = ::recv(raw(socket), buffer, wanted, 0);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (::WSAGetLastError() == WSAEINTR) continue;
    return last_error();
  }
}

bool send_all(const Socket& socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 30));
    const int sent = ::send(raw(socket), bytes.data(), chunk, 0);
    if (sent == SOCKET_ERROR) {
      if (::WSAGetLastError() == WSAEINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace morvane::signin::net
