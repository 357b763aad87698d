#include "morvane/callback_listener.h"

#include <array>
#include <thread>
#include <utility>

#include "socket.h"
#include "utf8.h"

namespace morvane::signin {
namespace {

constexpr std::size_t kRequestLineLimit = 8192;

ListenerError failure(std::string_view what, const net::SocketError& error) {
  return ListenerError{std::string(what) + ": " + error.text};
}

// The bytes up to and including the first line feed, the end of the stream,
// or the buffer's size, whichever comes first.
net::SocketResult<std::string> read_request_line(const net::Socket& reader) {
  std::array<char, kRequestLineLimit> buffer{};
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    auto got = net::receive(reader, buffer.data() + filled, buffer.size() - filled);
    if (auto* error = std::get_if<net::SocketError>(&got)) return *error;
    const std::size_t count = std::get<std::size_t>(got);
    if (count == 0) break;
    const std::string_view fresh(buffer.data() + filled, count);
    filled += count;
    if (const auto end = fresh.find('\n'); end != std::string_view::npos) {
      return std::string(buffer.data(), filled - count + end + 1);
    }
  }
  return std::string(buffer.data(), filled);
}

void send_result_page(net::Socket connection, bool signed_in) {
  // A browser that has already gone is no concern of the wait.
  static_cast<void>(net::send_all(connection, result_response(signed_in)));
}

}  // namespace

struct CallbackListener::Socket {
  net::Socket socket;
};

CallbackListener::CallbackListener(std::unique_ptr<Socket> socket, std::uint16_t port)
    : socket_(std::move(socket)), port_(port) {}
CallbackListener::CallbackListener(CallbackListener&&) noexcept = default;
CallbackListener& CallbackListener::operator=(CallbackListener&&) noexcept = default;
CallbackListener::~CallbackListener() = default;

ListenerResult<CallbackListener> open_callback_listener() {
  auto listening = net::listen_on_loopback();
  if (auto* error = std::get_if<net::SocketError>(&listening)) {
    return failure("Could not listen", *error);
  }
  net::Socket socket = std::get<net::Socket>(std::move(listening));
  auto port = net::local_port(socket);
  if (auto* error = std::get_if<net::SocketError>(&port)) {
    return failure("Could not read the port", *error);
  }
  if (auto error = net::set_non_blocking(socket, true)) {
    return failure("Could not set the listener", *error);
  }
  return CallbackListener(std::make_unique<CallbackListener::Socket>(std::move(socket)),
                          std::get<std::uint16_t>(port));
}

ListenerResult<CallbackResult> wait_for_callback(CallbackListener listener,
                                                 const WaitOptions& options) {
  // Taking the listener by value closes it on every return.
  const net::Socket& socket = listener.socket_->socket;
  const auto deadline = std::chrono::steady_clock::now() + options.deadline;
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return ListenerError{"Sign-in timed out. Nothing was changed."};
    }
    auto accepted = net::accept_connection(socket);
    if (auto* error = std::get_if<net::SocketError>(&accepted)) {
      if (!error->would_block) return failure("Could not accept", *error);
      std::this_thread::sleep_for(options.poll_interval);
      continue;
    }
    net::Socket connection = std::get<net::Socket>(std::move(accepted));
    // Failures of these two settings only cost the time-out; the read goes on.
    static_cast<void>(net::set_non_blocking(connection, false));
    static_cast<void>(net::set_read_timeout(connection, options.read_timeout));

    auto duplicated = net::duplicate(connection);
    if (auto* error = std::get_if<net::SocketError>(&duplicated)) {
      return failure("Could not read", *error);
    }
    net::Socket reader = std::get<net::Socket>(std::move(duplicated));
    auto line = read_request_line(reader);
    if (auto* error = std::get_if<net::SocketError>(&line)) {
      return failure("Could not read the request", *error);
    }
    if (!is_valid_utf8(std::get<std::string>(line))) {
      return ListenerError{"Could not read the request: stream did not contain valid UTF-8"};
    }
    CallbackResult result = parse_callback_line(std::get<std::string>(line));
    const bool ends_wait = result.code.has_value() || result.error.has_value();
    send_result_page(std::move(connection), result.code.has_value());
    reader.close();
    if (ends_wait) return result;
  }
}

}  // namespace morvane::signin
