#pragma once

// The loopback endpoint that receives the browser's sign-in callback:
// http://127.0.0.1:{port}/callback?code=…&state=… (or error=…).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace morvane::signin {

// A finished, user-facing message.
struct ListenerError {
  std::string message;
};

template <class T>
using ListenerResult = std::variant<T, ListenerError>;

// The values the browser brought back; each absent, or a (possibly empty) text.
struct CallbackResult {
  std::optional<std::string> code;
  std::optional<std::string> state;
  std::optional<std::string> error;

  friend bool operator==(const CallbackResult&, const CallbackResult&) = default;
};

struct WaitOptions {
  // How long the whole wait may last, measured on a monotonic clock.
  std::chrono::milliseconds deadline{std::chrono::seconds(300)};
  // How long to sleep when no connection is waiting.
  std::chrono::milliseconds poll_interval{120};
  // How long one connection may take to send its request line.
  std::chrono::milliseconds read_timeout{std::chrono::seconds(5)};
};

// A non-blocking TCP socket listening on 127.0.0.1.
class CallbackListener {
 public:
  CallbackListener(CallbackListener&&) noexcept;
  CallbackListener& operator=(CallbackListener&&) noexcept;
  ~CallbackListener();

  std::uint16_t port() const { return port_; }

 private:
  struct Socket;
  CallbackListener(std::unique_ptr<Socket> socket, std::uint16_t port);

  std::unique_ptr<Socket> socket_;
  std::uint16_t port_;

  friend ListenerResult<CallbackListener> open_callback_listener();
  friend ListenerResult<CallbackResult> wait_for_callback(CallbackListener listener,
                                                          const WaitOptions& options);
};

// Binds 127.0.0.1 at a port the system picks; the port is in the listener.
ListenerResult<CallbackListener> open_callback_listener();

// Answers requests until one carries a code or an error, and returns its
// values. Requests with neither (the browser's icon request) get the
// "Sign-in stopped" page and the wait goes on. The listener is closed on return.
ListenerResult<CallbackResult> wait_for_callback(CallbackListener listener,
                                                 const WaitOptions& options = {});

// The values of a request line such as "GET /callback?code=a&state=b HTTP/1.1".
CallbackResult parse_callback_line(std::string_view line);

// The whole HTTP response that the browser gets.
std::string result_response(bool signed_in);

}  // namespace morvane::signin
