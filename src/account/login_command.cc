/*
 * Runs the browser sign-in. It checks the options, makes a random verifier and state, opens a
 * loopback listener and shows an authorize address that carries the verifier's challenge and the
 * state. When the browser, or a pasted address, comes back to the listener, the callback is judged
 * against the state. Its code is then posted to the site with the verifier, and the token the site
 * issues is saved. Each step returns its error at once, so a later step runs only after every
 * earlier one succeeds.
 */
#include <string_view>
#include <utility>
#include <variant>

#include "account/account_commands.h"
#include "account/callback_judgement.h"
#include "account/challenge.h"
#include "account/device_label.h"
#include "account/sign_in_address.h"
#include "account/site_answer.h"
#include "account/token_exchange.h"
#include "json/json_writer.h"
#include "morvane/callback_listener.h"
#include "platform/platform.h"
#include "service/http_client.h"
#include "service/server_address.h"
#include "service/token_store.h"

namespace tavrin {
namespace {

namespace signin = morvane::signin;

// Seconds allowed for the token exchange request.
constexpr int kExchangeSeconds = 30;

// Over SSH the browser may run on another computer, where 127.0.0.1 is not this one.
constexpr std::string_view kPasteHint =
    "If your browser is on another computer and cannot open the 127.0.0.1 address it is sent "
    "to after you approve, copy that address from the browser, paste it here and press "
    "Enter.\n";
constexpr std::string_view kPasteRefused =
    "That line has no sign-in code in it; paste the whole address the browser was sent to.\n";

// Text for the person at the keyboard; a failure to show it changes nothing.
void show_to_user(std::string_view text) {
  // The write's outcome is dropped, so a standard error that cannot be written never stops the
  // sign-in.
  static_cast<void>(platform::write_standard_error(text));
}

// Starts the browser without waiting for it; the reason when it cannot start.
std::optional<std::string> open_browser(const std::string& address) {
  return platform::open_in_browser(address);
}

// With --no-browser on a terminal, the address the browser could not open may
// be pasted instead; it is judged like the browser's own callback.
signin::WaitOptions wait_options(bool no_browser) {
  signin::WaitOptions options;
  // Pasting is offered only when --no-browser was given and standard input is the foreground
  // terminal; each refused line shows kPasteRefused.
  if (no_browser && platform::standard_input_is_foreground_terminal()) {
    options.typed_input = signin::TypedInput{platform::standard_input_handle(),
                                             [](std::string_view) { show_to_user(kPasteRefused); }};
  }
  return options;
}

// The listener's outcome as a result: its error message is already the one to show.
template <class T>
Result<T> listener_result(std::variant<T, signin::ListenerError> outcome) {
  // The listener's message passes through unchanged as the CliError text.
  if (auto* error = std::get_if<signin::ListenerError>(&outcome)) return CliError(error->message);
  return std::get<T>(std::move(outcome));
}

Result<signin::CallbackResult> wait_for_browser(const std::string& site,
                                                const std::string& challenge,
                                                const std::string& state, bool no_browser) {
  // The listener opens first because the address shown to the user carries its port.
  Result<signin::CallbackListener> listener = listener_result(signin::open_callback_listener());
  if (!listener) return std::move(listener).error();

  const std::string address =
      sign_in_address(site, redirect_address(listener->port()), device_label(), challenge, state);
  show_to_user("Approve Tavrin CLI in your browser:\n  " + address + "\n");
  const signin::WaitOptions options = wait_options(no_browser);
  if (options.typed_input) show_to_user(kPasteHint);
  if (!no_browser) {
    // Failing to open a browser is no failure here: the address has already been shown, and the
    // wait goes on.
    if (auto error = open_browser(address)) {
      show_to_user("Could not open a browser (" + *error + "); open the address above.\n");
    }
  }

  // The listener is moved into the wait, which owns it from here on.
  return listener_result(signin::wait_for_callback(std::move(*listener), options));
}

// Trades the code for a token at the site, anonymously.
Result<std::string> exchange_code(const std::string& site, const std::string& code,
                                  const std::string& verifier) {
  auto http = build_http_client(kExchangeSeconds);
  if (!http) return std::move(http).error();
  HttpRequest request;
  request.method = HttpMethod::kPost;
  request.url = site + "/api/token/";
  // No authorization is set, so the exchange is anonymous, and the body carries only the code and
  // the verifier.
  request.json_body = write_compact_json(exchange_body(code, verifier));
  auto response = (*http)->send(request);
  if (!response) return std::move(response).error();
  return token_from_answer(response->status, site_answer_value(*response));
}

}  // namespace

Result<JsonValue> run_login(const Args& args, const Login& command) {
  // The options are checked before any random token or listener is made, so a bad command line
  // opens no port.
  if (args.token_stdin)
    return CliError("login saves a token file, so --token-stdin does not apply");
  if (args.scheme == AuthScheme::kToken) {
    return CliError(
        "login saves a sign-in token; a personal access token is made on the List account page");
  }
  auto server = check_server_address(args.server);
  if (!server) return std::move(server).error();
  const std::string site = site_address(*server);
  auto path = token_path(args.token_file);
  if (!path) return std::move(path).error();

  // 32 random bytes give a 43-character verifier and 16 give a 22-character state; of the
  // verifier, only its challenge leaves this run before the exchange.
  auto verifier = random_url_token(32);
  if (!verifier) return std::move(verifier).error();
  auto state = random_url_token(16);
  if (!state) return std::move(state).error();

  auto callback = wait_for_browser(site, challenge_for(*verifier), *state, command.no_browser);
  if (!callback) return std::move(callback).error();
  // judge_callback fails when the code is missing, and the dereference of callback->code below
  // relies on that.
  if (Status judged = judge_callback(*callback, *state); !judged) return std::move(judged).error();

  auto token = exchange_code(site, *callback->code, *verifier);
  if (!token) return std::move(token).error();
  // The token file is written only after the site has issued a token.
  if (Status saved = save_token(*path, *token); !saved) return std::move(saved).error();

  JsonValue result = JsonValue::object();
  result.set("signedIn", true);
  result.set("tokenFile", platform::path_to_display(*path));
  return result;
}

}  // namespace tavrin
