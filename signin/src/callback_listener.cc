#include "morvane/callback_listener.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "socket.h"
#include "unicode_text/utf8.h"

namespace morvane::signin {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kRequestLineLimit = 8192;
// More connections than a browser ever opens at once; beyond it the oldest is
// dropped, so a flood can neither exhaust the descriptors nor hold the real one out.
constexpr std::size_t kOpenConnectionLimit = 32;
// A line typed on a terminal is far shorter; a longer one is not an address.
constexpr std::size_t kTypedLineLimit = 8192;

ListenerError failure(std::string_view what, const net::SocketError& error) {
  return ListenerError{std::string(what) + ": " + error.text};
}

void send_result_page(net::Socket connection, bool signed_in) {
  // A browser that has already gone is no concern of the wait.
  static_cast<void>(net::send_all(connection, result_response(signed_in)));
}

// A connection whose request line is still coming.
struct Connection {
  net::Socket socket;
  Clock::time_point gives_up;
  std::string received;
};

// What one read from a connection came to.
enum class LineState { kIncomplete, kComplete, kUnreadable };

// Adds what the connection has sent to `received`; complete at the first line
// feed or at the end of the stream (what comes after the line is never looked at).
LineState read_more(Connection& connection) {
  std::array<char, kRequestLineLimit> buffer{};
  const std::size_t room = kRequestLineLimit - connection.received.size();
  auto got = net::receive(connection.socket, buffer.data(), room);
  if (auto* error = std::get_if<net::SocketError>(&got)) {
    return error->would_block ? LineState::kIncomplete : LineState::kUnreadable;
  }
  const std::size_t count = std::get<std::size_t>(got);
  if (count == 0) return LineState::kComplete;
  const std::string_view fresh(buffer.data(), count);
  if (const auto end = fresh.find('\n'); end != std::string_view::npos) {
    connection.received.append(fresh.substr(0, end + 1));
    return LineState::kComplete;
  }
  connection.received.append(fresh);
  // A line that does not end within the buffer is no request this listener can answer.
  if (connection.received.size() >= kRequestLineLimit) return LineState::kUnreadable;
  return LineState::kIncomplete;
}

bool ends_wait(const CallbackResult& result) {
  return result.code.has_value() || result.error.has_value();
}

// The lines typed so far, and whether the input is still worth watching.
struct TypedLines {
  std::string pending;
  bool open = true;
};

class Wait {
 public:
  Wait(const net::Socket& listener, const WaitOptions& options)
      : listener_(listener), options_(options), deadline_(Clock::now() + options.deadline) {}

  ListenerResult<CallbackResult> run() {
    for (;;) {
      const Clock::time_point now = Clock::now();
      if (now >= deadline_) return ListenerError{"Sign-in timed out. Nothing was changed."};
      drop_connections_out_of_time(now);
      const bool typed_watched = watches_typed_input();
      std::vector<net::Watched> watched = watch_list();
      if (auto error = net::wait_readable(watched, time_to_next_limit(now))) {
        return failure("Could not accept", *error);
      }
      // Connections first: the listener's turn may drop the oldest of them.
      for (std::size_t i = connections_.size(); i-- > 0;) {
        if (!watched[1 + i].ready) continue;
        if (auto result = serve(i)) return std::move(*result);
      }
      if (typed_watched && watched.back().ready) {
        if (auto result = read_typed()) return std::move(*result);
      }
      if (watched[0].ready) {
        if (auto error = accept_waiting()) return std::move(*error);
      }
    }
  }

 private:
  bool watches_typed_input() const { return typed_.open && options_.typed_input.has_value(); }

  // The listener, then each connection in order, then the typed input if any.
  std::vector<net::Watched> watch_list() const {
    std::vector<net::Watched> watched;
    watched.push_back({listener_.handle(), true, false});
    for (const Connection& connection : connections_) {
      watched.push_back({connection.socket.handle(), true, false});
    }
    if (watches_typed_input()) watched.push_back({options_.typed_input->handle, false, false});
    return watched;
  }

  std::chrono::milliseconds time_to_next_limit(Clock::time_point now) const {
    Clock::time_point next = deadline_;
    for (const Connection& connection : connections_) next = std::min(next, connection.gives_up);
    // Rounded up, so the wait never wakes just before a limit and spins.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - now);
    return std::max(left, std::chrono::milliseconds(0));
  }

  void drop(std::size_t index) {
    send_result_page(std::move(connections_[index].socket), false);
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
  }

  void drop_connections_out_of_time(Clock::time_point now) {
    for (std::size_t i = connections_.size(); i-- > 0;) {
      if (connections_[i].gives_up <= now) drop(i);
    }
  }

  // Takes every waiting connection; a failure other than "none waiting" or
  // "the peer already left" ends the wait.
  std::optional<ListenerError> accept_waiting() {
    for (;;) {
      auto accepted = net::accept_connection(listener_);
      if (auto* error = std::get_if<net::SocketError>(&accepted)) {
        if (error->would_block || error->connection_gone) return std::nullopt;
        return failure("Could not accept", *error);
      }
      if (connections_.size() >= kOpenConnectionLimit) drop(0);
      net::Socket socket = std::get<net::Socket>(std::move(accepted));
      // Should this fail, the socket still blocks only once the wait has seen
      // data waiting on it, so the read cannot hang.
      static_cast<void>(net::set_non_blocking(socket, true));
      connections_.push_back(
          Connection{std::move(socket), Clock::now() + options_.connection_time_limit, {}});
    }
  }

  // Reads what connection `index` has sent; the callback when its line ends the wait.
  std::optional<CallbackResult> serve(std::size_t index) {
    Connection& connection = connections_[index];
    const LineState state = read_more(connection);
    if (state == LineState::kIncomplete) return std::nullopt;
    if (state == LineState::kUnreadable || !unicode_text::is_valid_utf8(connection.received)) {
      drop(index);
      return std::nullopt;
    }
    CallbackResult result = parse_callback_line(connection.received);
    if (!ends_wait(result)) {
      drop(index);
      return std::nullopt;
    }
    send_result_page(std::move(connection.socket), result.code.has_value());
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
    return result;
  }

  // Judges each complete line typed so far; the callback of the first that
  // carries a code or an error.
  std::optional<CallbackResult> read_typed() {
    auto got = net::read_typed_input(options_.typed_input->handle);
    const auto* text = std::get_if<std::string>(&got);
    // A failing or finished input is no reason to stop waiting for the browser.
    if (text == nullptr || text->empty()) {
      typed_.open = false;
      return std::nullopt;
    }
    typed_.pending += *text;
    for (std::size_t end; (end = typed_.pending.find('\n')) != std::string::npos;) {
      const std::string line = typed_.pending.substr(0, end + 1);
      typed_.pending.erase(0, end + 1);
      CallbackResult result = parse_callback_address(unicode_text::utf8_lossy(line));
      if (ends_wait(result)) return result;
      if (options_.typed_input->refused) options_.typed_input->refused(line);
    }
    if (typed_.pending.size() > kTypedLineLimit) {
      if (options_.typed_input->refused) options_.typed_input->refused(typed_.pending);
      typed_.pending.clear();
    }
    return std::nullopt;
  }

  const net::Socket& listener_;
  const WaitOptions& options_;
  const Clock::time_point deadline_;
  std::vector<Connection> connections_;
  TypedLines typed_;
};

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
  // Taking the listener by value closes it, and every open connection, on every return.
  return Wait(listener.socket_->socket, options).run();
}

}  // namespace morvane::signin
