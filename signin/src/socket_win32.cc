/*
 * Implements the socket.h calls with Winsock and the Windows console and pipe calls. Winsock is
 * started by the first listen_on_loopback, and the listener is non-inheritable and claims its port
 * exclusively. WSAPoll sees only sockets, so when typed input is watched wait_readable polls in
 * slices of at most 50 ms and checks the console or pipe between them. Typed input is read as
 * UTF-16 from a console and as bytes from a pipe.
 */
#include <winsock2.h>
// winsock2.h first: windows.h would otherwise bring in the old winsock.h.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "socket.h"

namespace morvane::signin::net {
namespace {

std::string utf8_from_wide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  // The first call, with no buffer, only measures the UTF-8 length; the second fills a string of
  // exactly that size. A failed measure gives 0 and so an empty string.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
  return text;
}

SocketError error_from(int code) {
  wchar_t* buffer = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate buffer, which must then be released
  // with LocalFree as below.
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
  // A connection reset before it was taken fails accept with WSAECONNRESET.
  return SocketError{message + " (os error " + std::to_string(code) + ")", code == WSAEWOULDBLOCK,
                     code == WSAECONNRESET || code == WSAECONNABORTED};
}

// Winsock calls report through WSAGetLastError; the pipe calls below pass GetLastError to
// error_from instead.
SocketError last_error() { return error_from(::WSAGetLastError()); }

SOCKET raw(const Socket& socket) { return static_cast<SOCKET>(socket.handle()); }

Socket wrap(SOCKET socket) {
  return socket == INVALID_SOCKET ? Socket() : Socket(static_cast<std::intptr_t>(socket));
}

// Winsock is started once per process and left running until it ends.
std::optional<SocketError> start_winsock() {
  // A function-local static is initialised once, even across threads, so WSAStartup runs at most
  // once and every later call sees the same status.
  static const int status = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data);
  }();
  // WSAStartup returns its error code rather than setting the last error, so status itself is
  // converted.
  if (status != 0) return error_from(status);
  return std::nullopt;
}

// Not inherited: a browser started meanwhile must not hold the listener open.
SOCKET new_tcp_socket() {
  return ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
}

// A console holds a whole line once Enter has been pressed (a paste ends with
// it too); until then ReadConsoleW would block.
bool console_has_line(HANDLE console) {
  DWORD count = 0;
  if (!::GetNumberOfConsoleInputEvents(console, &count) || count == 0) return false;
  // PeekConsoleInputW leaves the events queued, so ReadConsoleW still gets the keys; read may come
  // back smaller than count.
  std::vector<INPUT_RECORD> records(count);
  DWORD read = 0;
  if (!::PeekConsoleInputW(console, records.data(), count, &read)) return false;
  return std::any_of(records.begin(), records.begin() + read, [](const INPUT_RECORD& record) {
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
           record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN;
  });
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so a pipe or file gives false.
  return ::GetConsoleMode(handle, &mode) != 0;
}

// The typed input can be read without blocking: a console with a whole line,
// a terminal pipe with bytes in it (or closed).
bool typed_input_ready(HANDLE handle) {
  if (is_console(handle)) return console_has_line(handle);
  DWORD available = 0;
  // A failed peek, such as on a closed pipe, counts as ready so that read_typed_input runs and
  // reports the end.
  if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return true;
  return available > 0;
}

// How often a console or pipe is looked at: WSAPoll sees sockets only.
constexpr std::chrono::milliseconds kTypedInputInterval{50};

}  // namespace

void Socket::close() {
  if (handle_ != kNoHandle) ::closesocket(static_cast<SOCKET>(handle_));
  handle_ = kNoHandle;
}

SocketResult<Socket> listen_on_loopback() {
  // Winsock must be started before the first socket call; a failed start is returned as it is.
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

SocketResult<Socket> accept_connection(const Socket& listener) {
  for (;;) {
    const SOCKET connection = ::accept(raw(listener), nullptr, nullptr);
    if (connection != INVALID_SOCKET) return wrap(connection);
    if (::WSAGetLastError() == WSAEINTR) continue;
    return last_error();
  }
}

SocketResult<std::size_t> receive(const Socket& socket, char* buffer, std::size_t size) {
  // recv takes an int length, so requests are capped at 2^30 bytes; the caller may get fewer than
  // it asked for.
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
    // The same int cap as receive; a larger string is sent over several passes of the loop.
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

std::optional<SocketError> wait_readable(std::vector<Watched>& watched,
                                         std::chrono::milliseconds limit) {
  std::vector<WSAPOLLFD> sockets;
  // socket_index maps each WSAPOLLFD back to its entry in watched; only one non-socket entry is
  // kept, the last one seen.
  std::vector<std::size_t> socket_index;
  HANDLE typed = nullptr;
  std::size_t typed_index = 0;
  for (std::size_t i = 0; i < watched.size(); ++i) {
    watched[i].ready = false;
    if (watched[i].is_socket) {
      sockets.push_back({static_cast<SOCKET>(watched[i].handle), POLLRDNORM, 0});
      socket_index.push_back(i);
    } else {
      typed = reinterpret_cast<HANDLE>(watched[i].handle);
      typed_index = i;
    }
  }
  // The deadline is fixed once, so time spent in earlier slices counts against the limit.
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto slice =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    slice = std::max(slice, std::chrono::milliseconds(0));
    // With typed input watched, a limit of 120 ms becomes slices of about 50, 50 and 20 ms, the
    // input being checked after each.
    if (typed != nullptr) slice = std::min(slice, kTypedInputInterval);
    const int count = ::WSAPoll(
        sockets.data(), static_cast<ULONG>(sockets.size()),
        static_cast<INT>(std::min<std::chrono::milliseconds::rep>(slice.count(), 0x7fffffff)));
    if (count == SOCKET_ERROR) return last_error();
    bool any = false;
    for (std::size_t i = 0; i < sockets.size(); ++i) {
      if (sockets[i].revents != 0) {
        watched[socket_index[i]].ready = true;
        any = true;
      }
    }
    if (typed != nullptr && typed_input_ready(typed)) {
      watched[typed_index].ready = true;
      any = true;
    }
    // Returns once anything is ready or the deadline has passed; a limit of 0 polls once and
    // returns.
    if (any || std::chrono::steady_clock::now() >= until) return std::nullopt;
  }
}

SocketResult<std::string> read_typed_input(std::intptr_t handle) {
  HANDLE input = reinterpret_cast<HANDLE>(handle);
  if (is_console(input)) {
    // Characters, so the console's code page plays no part.
    wchar_t buffer[4096];
    DWORD got = 0;
    // Reads at most 4096 UTF-16 units; wait_readable reports the console ready only once an Enter
    // key-down event is queued.
    if (!::ReadConsoleW(input, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr)) {
      return last_error();
    }
    return utf8_from_wide(std::wstring_view(buffer, got));
  }
  DWORD available = 0;
  if (!::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
    // A closed pipe is the input's end.
    if (::GetLastError() == ERROR_BROKEN_PIPE) return std::string();
    return error_from(static_cast<int>(::GetLastError()));
  }
  // Reads no more than the pipe holds, and at most 4096 bytes, so ReadFile does not wait for more.
  std::string bytes(std::min<DWORD>(available, 4096), '\0');
  DWORD got = 0;
  if (!::ReadFile(input, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) {
    if (::GetLastError() == ERROR_BROKEN_PIPE) return std::string();
    return error_from(static_cast<int>(::GetLastError()));
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace morvane::signin::net
