#pragma once

// The loopback endpoint that receives the browser's sign-in callback:
// http://127.0.0.1:{port}/callback?code=…&state=… (or error=…).

#include <chrono>
#include <cstdint>
#include <functional>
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

// Lines typed or pasted while the wait goes on: the address a browser on
// another computer was sent to, which it could not open.
struct TypedInput {
  // A terminal's file descriptor; on Windows a console (or terminal pipe) HANDLE.
  std::intptr_t handle = -1;
  // Told of each line that carries neither a code nor an error; the wait goes on.
  std::function<void(std::string_view line)> refused;
};

struct WaitOptions {
  // How long the whole wait may last, measured on a monotonic clock.
  std::chrono::milliseconds deadline{std::chrono::seconds(300)};
  // How long one connection may take, in all, to send its request line; a
  // connection that takes longer gets the "Sign-in stopped" page and is dropped.
  std::chrono::milliseconds connection_time_limit{std::chrono::seconds(5)};
  // When set, a line typed there is judged like a callback.
  std::optional<TypedInput> typed_input;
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
// values. Requests with neither (the browser's icon request), and connections
// that cannot be read (silent, reset, not UTF-8, a line too long), get the
// "Sign-in stopped" page where possible and the wait goes on. Connections are
// served side by side, so a silent one never holds up the real callback. A
// line of the typed input that carries a code or an error ends the wait too.
// The listener is closed on return.
ListenerResult<CallbackResult> wait_for_callback(CallbackListener listener,
                                                 const WaitOptions& options = {});

// The values of a request line such as "GET /callback?code=a&state=b HTTP/1.1".
CallbackResult parse_callback_line(std::string_view line);

// The values of an address such as "http://127.0.0.1:5000/callback?code=a&state=b",
// its query read exactly like a request target's; white space around it is ignored.
CallbackResult parse_callback_address(std::string_view address);

// The whole HTTP response that the browser gets.
std::string result_response(bool signed_in);

}  // namespace morvane::signin
