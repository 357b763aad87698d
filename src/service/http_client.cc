#include "service/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "platform/platform.h"
#include "service/http_client_for_tests.h"
#include "service/http_error.h"
#include "service/proxy_selection.h"
#include "service/tls_roots.h"
#include "service/url.h"

namespace tavrin {
namespace {

constexpr int kMaxRedirects = 10;
// How often, at most, a progress listener hears of a growing body.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

using Clock = std::chrono::steady_clock;

struct EasyHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// What a header may carry: no control character other than tab.
bool is_valid_header_value(std::string_view value) {
  for (const char c : value) {
    const auto byte = static_cast<std::uint8_t>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
  }
  return true;
}

bool is_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string_view trim_header_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// One request on the wire (no redirect followed).
struct Exchange {
  HttpMethod method = HttpMethod::kGet;
  const Url* url = nullptr;
  const std::string* authorization = nullptr;
  const std::string* json_body = nullptr;
};

// What one exchange came to: the transfer library's code, and the reply as far
// as it arrived.
struct ExchangeOutcome {
  CURLcode code = CURLE_OK;
  bool response_arrived = false;  // a final status line and its headers were read
  bool body_refused = false;      // stopped: larger than allowed, or no memory for it
  int status = 0;
  std::string body;
  std::optional<std::string> location;
};

// Progress of the transfer in flight, seen by the callbacks. Nothing thrown
// may leave a callback: the transfer library is C.
struct Transfer {
  CURL* handle = nullptr;
  Clock::duration timeout{};
  std::size_t max_body = kMaxReplyBytes;
  const std::function<void(std::uint64_t)>* progress = nullptr;
  // Per exchange:
  Clock::time_point deadline{};
  ExchangeOutcome* outcome = nullptr;
  std::uint64_t reported = 0;
  Clock::time_point last_report{};
};

// Room for the whole body at once when its length is announced, within the cap.
void reserve_announced_body(Transfer& transfer) {
  curl_off_t length = -1;
  if (curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
      length <= 0) {
    return;
  }
  const auto wanted =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(length), transfer.max_body);
  transfer.outcome->body.reserve(static_cast<std::size_t>(wanted));
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) noexcept {
  auto& transfer = *static_cast<Transfer*>(user);
  try {
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      transfer.outcome->location.reset();
    } else if (line == "\r\n" || line == "\n") {
      long status = 0;
      curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
      if (status >= 200) {
        transfer.outcome->response_arrived = true;
        transfer.outcome->status = static_cast<int>(status);
        // The body gets a time-out of its own.
        transfer.deadline = Clock::now() + transfer.timeout;
        try {
          reserve_announced_body(transfer);
        } catch (...) {
          // Only a head start: the body then grows as it arrives.
        }
      }
    } else if (starts_with_ignoring_case(line, "location:")) {
      transfer.outcome->location = std::string(trim_header_blanks(line.substr(9)));
    }
    return size * count;
  } catch (...) {
    return 0;  // stops the transfer
  }
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) noexcept {
  auto& transfer = *static_cast<Transfer*>(user);
  std::string& body = transfer.outcome->body;
  const std::size_t length = size * count;
  try {
    if (length > transfer.max_body - body.size()) {
      transfer.outcome->body_refused = true;
      return 0;  // stops the transfer
    }
    body.append(data, length);
    return length;
  } catch (...) {
    transfer.outcome->body_refused = true;
    return 0;
  }
}

void report_progress(Transfer& transfer, curl_off_t received) noexcept {
  if (transfer.progress == nullptr || !*transfer.progress || received <= 0) return;
  const auto bytes = static_cast<std::uint64_t>(received);
  if (bytes <= transfer.reported) return;
  const Clock::time_point now = Clock::now();
  if (transfer.reported != 0 && now - transfer.last_report < kProgressInterval) return;
  transfer.reported = bytes;
  transfer.last_report = now;
  try {
    (*transfer.progress)(bytes);
  } catch (...) {
    // A display that fails does not stop the request.
  }
}

int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) noexcept {
  auto& transfer = *static_cast<Transfer*>(user);
  if (Clock::now() > transfer.deadline) return 1;
  report_progress(transfer, received);
  return 0;
}

long long milliseconds_taken(CURL* handle) {
  curl_off_t microseconds = 0;
  curl_easy_getinfo(handle, CURLINFO_TOTAL_TIME_T, &microseconds);
  return static_cast<long long>(microseconds / 1000);
}

long long bytes_received(CURL* handle) {
  curl_off_t bytes = 0;
  curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
  return static_cast<long long>(bytes);
}

}  // namespace

const char* http_method_name(HttpMethod method) {
  switch (method) {
    case HttpMethod::kGet:
      return "GET";
    case HttpMethod::kPost:
      return "POST";
    case HttpMethod::kPatch:
      return "PATCH";
    case HttpMethod::kDelete:
      return "DELETE";
  }
  return "GET";
}

struct HttpClient::State {
  std::chrono::seconds timeout{};
  // The proxy of each scheme, chosen once from the environment.
  ProxyChoice http_proxy;
  ProxyChoice https_proxy;
  std::shared_ptr<TrustedRoots> roots;
  HttpTraceSink trace;
  std::function<void(std::uint64_t)> progress;
  Transfer transfer;
  // Last, so that it goes before the roots and the transfer it points to.
  EasyHandle handle;

  CURLcode configure(std::size_t max_reply_bytes);
  ExchangeOutcome perform(const Exchange& exchange);
  CURLcode set_request_options(const Exchange& exchange, curl_slist* headers);
  void trace_exchange(const Exchange& exchange, const ExchangeOutcome& outcome);
  const ProxyChoice& proxy_for(const Url& url) const {
    return url.scheme() == "https" ? https_proxy : http_proxy;
  }
};

// What every request of the client shares, set once.
CURLcode HttpClient::State::configure(std::size_t max_reply_bytes) {
  CURL* h = handle.get();
  transfer.handle = h;
  transfer.timeout = timeout;
  transfer.max_body = max_reply_bytes;
  transfer.progress = &progress;
  if (CURLcode code = curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https")) return code;
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);

  // Only our roots: no certificate store of the system is read.
  if (CURLcode code = trust_only(h, *roots)) return code;
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout.count()));
  // An announced length above the cap is refused before the body is read.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_reply_bytes));
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  return curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
}

// What changes from one request to the next; each of these is set every time,
// so that nothing of the previous request stays.
CURLcode HttpClient::State::set_request_options(const Exchange& exchange, curl_slist* headers) {
  CURL* h = handle.get();
  // The address as parsed and checked: the library connects to exactly it.
  if (CURLcode code = curl_easy_setopt(h, CURLOPT_CURLU, exchange.url->handle())) return code;

  // Proxies only as our own reading of the environment says; "" stops the
  // library from reading the variables itself.
  const ProxyChoice& proxy = proxy_for(*exchange.url);
  curl_easy_setopt(h, CURLOPT_PROXY, proxy.proxy.c_str());
  curl_easy_setopt(h, CURLOPT_NOPROXY, proxy.no_proxy.c_str());

  // Setting a body makes a POST; HTTPGET afterwards turns that back.
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
  if (exchange.json_body != nullptr) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(exchange.json_body->size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, exchange.json_body->data());
  } else if (exchange.method == HttpMethod::kPost || exchange.method == HttpMethod::kPatch) {
    // An empty body with its length, so that servers do not ask for one.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
  } else {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }
  if (exchange.method != HttpMethod::kGet) {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, http_method_name(exchange.method));
  }
  return curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
}

ExchangeOutcome HttpClient::State::perform(const Exchange& exchange) {
  // "Content-Type:" and "Expect:" with no value stop the library's own defaults.
  curl_slist* raw = curl_slist_append(nullptr, "Accept: */*");
  HeaderList headers(raw);
  const auto add = [&](const std::string& line) {
    if (curl_slist* next = curl_slist_append(headers.get(), line.c_str())) {
      headers.release();
      headers.reset(next);
    }
  };
  add("Expect:");
  add(exchange.json_body != nullptr ? "Content-Type: application/json" : "Content-Type:");
  if (exchange.authorization != nullptr) add("Authorization: " + *exchange.authorization);

  ExchangeOutcome outcome;
  if (!headers) {
    outcome.code = CURLE_OUT_OF_MEMORY;
    return outcome;
  }
  transfer.outcome = &outcome;
  transfer.deadline = Clock::now() + timeout;
  transfer.reported = 0;
  outcome.code = set_request_options(exchange, headers.get());
  if (outcome.code == CURLE_OK) outcome.code = curl_easy_perform(handle.get());
  if (outcome.code == CURLE_FILESIZE_EXCEEDED) {
    // The announced length was over the cap: the reply came, its body is refused.
    long status = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    outcome.response_arrived = status >= 200;
    outcome.status = static_cast<int>(status);
    outcome.body_refused = true;
  }
  curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, nullptr);
  transfer.outcome = nullptr;
  if (trace) trace_exchange(exchange, outcome);
  return outcome;
}

void HttpClient::State::trace_exchange(const Exchange& exchange, const ExchangeOutcome& outcome) {
  TracedExchange traced;
  traced.method = http_method_name(exchange.method);
  traced.url = exchange.url->text();
  traced.proxy = proxy_for(*exchange.url).proxy;
  std::string failure;
  if (outcome.response_arrived) {
    traced.status = outcome.status;
    if (outcome.code != CURLE_OK) {
      failure = outcome.body_refused ? "body too large" : curl_easy_strerror(outcome.code);
    }
  } else {
    failure = curl_easy_strerror(outcome.code);
  }
  traced.failure = failure;
  traced.bytes = bytes_received(handle.get());
  traced.milliseconds = milliseconds_taken(handle.get());
  try {
    trace(trace_line(traced));
  } catch (...) {
    // The trace is for support; it never changes the request's outcome.
  }
}

HttpClient::HttpClient(std::unique_ptr<State> state) : state_(std::move(state)) {}
HttpClient::~HttpClient() = default;

void HttpClient::set_progress_listener(std::function<void(std::uint64_t)> listener) {
  state_->progress = std::move(listener);
}

void HttpClient::set_trace_sink(HttpTraceSink sink) { state_->trace = std::move(sink); }

Result<HttpResponse> HttpClient::send(const HttpRequest& request) {
  std::optional<Url> url = Url::parse(request.url);
  if (!url || !url->is_allowed_destination() ||
      (request.authorization && !is_valid_header_value(*request.authorization))) {
    return CliError(http_builder_error_text());
  }
  HttpMethod method = request.method;
  const std::string* authorization = request.authorization ? &*request.authorization : nullptr;
  const std::string* body = request.json_body ? &*request.json_body : nullptr;
  const auto response = [&](ExchangeOutcome& outcome) {
    const bool body_read_ok = outcome.code == CURLE_OK;
    if (!body_read_ok) outcome.body.clear();
    return HttpResponse{outcome.status, std::move(outcome.body), body_read_ok, url->text()};
  };
  // Redirects are followed here, not by the transfer library, because every
  // hop must pass the server address rule (plain http only on this machine, no
  // other scheme) before anything is sent to it; the Authorization header is
  // ours and must stay with its scheme, host and port; a Location that is no
  // address leaves the reply standing; and a refused hop is named in the error,
  // and each hop traced, as an exchange of its own.
  for (int redirects = 0;;) {
    ExchangeOutcome outcome = state_->perform(Exchange{method, &*url, authorization, body});
    if (!outcome.response_arrived) return CliError(http_error_text(outcome.code, url->text()));
    if (!is_redirect(outcome.status) || !outcome.location) return response(outcome);
    std::optional<Url> next = url->join(*outcome.location);
    // A Location that is no address cannot be followed; the reply stands.
    if (!next) return response(outcome);
    // Where plain http would leave the machine, or the scheme is another.
    if (!next->is_allowed_destination() || ++redirects > kMaxRedirects) {
      return CliError(http_error_text(CURLE_TOO_MANY_REDIRECTS, next->text()));
    }
    // 303 always, and 301 and 302 after POST, continue as GET without a body;
    // 307 and 308 repeat the request as it was.
    if (outcome.status == 303 ||
        ((outcome.status == 301 || outcome.status == 302) && method == HttpMethod::kPost)) {
      method = HttpMethod::kGet;
      body = nullptr;
    }
    // Credentials stay with the scheme, host and port they were given for.
    if (!next->same_origin(*url)) authorization = nullptr;
    url = std::move(next);
  }
}

Result<std::unique_ptr<HttpClient>> make_http_client(int seconds, std::string_view roots_pem,
                                                     std::size_t max_reply_bytes) {
  auto built = build_http_client(seconds);
  if (!built) return built;
  HttpClient::State& state = *(*built)->state_;
  state.roots = trusted_roots_from_pem(roots_pem);
  if (CURLcode code = state.configure(max_reply_bytes)) return CliError(http_error_text(code));
  return built;
}

Result<std::unique_ptr<HttpClient>> build_http_client(int seconds) {
  if (start_transfer_library() != CURLE_OK) return CliError(http_error_text(CURLE_FAILED_INIT));
  EasyHandle handle(curl_easy_init());
  if (!handle) return CliError(http_error_text(CURLE_FAILED_INIT));
  auto state = std::make_unique<HttpClient::State>();
  state->handle = std::move(handle);
  state->timeout = std::chrono::seconds(seconds);
  state->roots = built_in_trusted_roots();
  state->trace = http_trace_sink();
  const ProxyEnvironment proxies =
      read_proxy_environment([](const char* name) { return platform::environment_variable(name); });
  state->http_proxy = choose_proxy(proxies, "http");
  state->https_proxy = choose_proxy(proxies, "https");
  if (CURLcode code = state->configure(kMaxReplyBytes)) return CliError(http_error_text(code));
  return std::unique_ptr<HttpClient>(new HttpClient(std::move(state)));
}

}  // namespace tavrin
