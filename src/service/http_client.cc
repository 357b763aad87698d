#include "service/http_client.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <utility>

#include "platform/platform.h"
#include "service/http_client_for_tests.h"
#include "service/http_error.h"
#include "service/proxy_selection.h"
#include "service/root_certificates.h"
#include "service/url.h"

namespace tavrin {
namespace {

constexpr int kMaxRedirects = 10;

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

// What came back from one exchange.
struct Reply {
  CURLcode code = CURLE_OK;
  bool response_arrived = false;  // a final status line and its headers were read
  int status = 0;
  std::string body;
  std::optional<std::string> location;
};

// Progress of the transfer in flight, seen by the callbacks.
struct Transfer {
  CURL* handle = nullptr;
  Clock::duration timeout{};
  Clock::time_point deadline{};
  Reply* reply = nullptr;
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    transfer.reply->location.reset();
  } else if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200) {
      transfer.reply->response_arrived = true;
      transfer.reply->status = static_cast<int>(status);
      // The body gets a time-out of its own.
      transfer.deadline = Clock::now() + transfer.timeout;
    }
  } else if (starts_with_ignoring_case(line, "location:")) {
    transfer.reply->location = std::string(trim_header_blanks(line.substr(9)));
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  transfer.reply->body.append(data, size * count);
  return size * count;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(user);
  return Clock::now() > transfer.deadline ? 1 : 0;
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
  std::chrono::seconds timeout;
  std::string roots_pem;
  ProxyEnvironment proxies;
  // Last, so that it goes before the roots it points to.
  EasyHandle handle;

  Reply exchange(const Exchange& exchange);
  CURLcode set_options(const Exchange& exchange, curl_slist* headers, Transfer& transfer);
};

CURLcode HttpClient::State::set_options(const Exchange& exchange, curl_slist* headers,
                                        Transfer& transfer) {
  CURL* h = handle.get();
  curl_easy_reset(h);
  if (CURLcode code = curl_easy_setopt(h, CURLOPT_URL, exchange.url->text().c_str())) return code;
  if (CURLcode code = curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https")) return code;
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);

  // Only the built-in roots: no certificate store of the system is read.
  curl_blob roots{roots_pem.data(), roots_pem.size(), CURL_BLOB_NOCOPY};
  curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  // A library that cannot take them would fall back to the system's store.
  if (CURLcode code = curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &roots)) return code;
  curl_easy_setopt(h, CURLOPT_PROXY_CAINFO, nullptr);
  curl_easy_setopt(h, CURLOPT_PROXY_CAPATH, nullptr);
  curl_easy_setopt(h, CURLOPT_PROXY_CAINFO_BLOB, &roots);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);

  // Proxies only as our own reading of the environment says; "" stops the
  // library from reading the variables itself.
  const ProxyChoice proxy = choose_proxy(proxies, exchange.url->scheme());
  curl_easy_setopt(h, CURLOPT_PROXY, proxy.proxy.c_str());
  curl_easy_setopt(h, CURLOPT_NOPROXY, proxy.no_proxy.c_str());
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout.count()));
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

  if (exchange.method == HttpMethod::kGet) {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, http_method_name(exchange.method));
  }
  if (exchange.json_body != nullptr) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(exchange.json_body->size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, exchange.json_body->data());
  } else if (exchange.method == HttpMethod::kPost || exchange.method == HttpMethod::kPatch) {
    // An empty body with its length, so that servers do not ask for one.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
  }
  return curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
}

Reply HttpClient::State::exchange(const Exchange& exchange) {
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

  Reply reply;
  if (!headers) {
    reply.code = CURLE_OUT_OF_MEMORY;
    return reply;
  }
  Transfer transfer{handle.get(), timeout, Clock::now() + timeout, &reply};
  reply.code = set_options(exchange, headers.get(), transfer);
  if (reply.code == CURLE_OK) reply.code = curl_easy_perform(handle.get());
  return reply;
}

HttpClient::HttpClient(std::unique_ptr<State> state) : state_(std::move(state)) {}
HttpClient::~HttpClient() = default;

Result<HttpResponse> HttpClient::send(const HttpRequest& request) {
  std::optional<Url> url = Url::parse(request.url);
  if (!url || (request.authorization && !is_valid_header_value(*request.authorization))) {
    return CliError(http_builder_error_text());
  }
  HttpMethod method = request.method;
  const std::string* authorization = request.authorization ? &*request.authorization : nullptr;
  const std::string* body = request.json_body ? &*request.json_body : nullptr;
  for (int redirects = 0;;) {
    Reply reply = state_->exchange(Exchange{method, &*url, authorization, body});
    if (!reply.response_arrived) return CliError(http_error_text(reply.code, url->text()));
    const bool body_read_ok = reply.code == CURLE_OK;
    if (!is_redirect(reply.status) || !reply.location) {
      if (!body_read_ok) reply.body.clear();
      return HttpResponse{reply.status, std::move(reply.body), body_read_ok};
    }
    std::optional<Url> next = url->join(*reply.location);
    if (!next) {
      // A Location that is no address cannot be followed; the reply stands.
      if (!body_read_ok) reply.body.clear();
      return HttpResponse{reply.status, std::move(reply.body), body_read_ok};
    }
    if ((next->scheme() != "http" && next->scheme() != "https") || ++redirects > kMaxRedirects) {
      return CliError(http_error_text(CURLE_TOO_MANY_REDIRECTS, next->text()));
    }
    // 303 always, and 301 and 302 after POST, continue as GET without a body;
    // 307 and 308 repeat the request as it was.
    if (reply.status == 303 ||
        ((reply.status == 301 || reply.status == 302) && method == HttpMethod::kPost)) {
      method = HttpMethod::kGet;
      body = nullptr;
    }
    // Credentials stay with the scheme, host and port they were given for.
    if (!next->same_origin(*url)) authorization = nullptr;
    url = std::move(next);
  }
}

Result<std::unique_ptr<HttpClient>> make_http_client(int seconds, std::string_view roots_pem) {
  static const CURLcode global_init = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (global_init != CURLE_OK) return CliError(http_error_text(CURLE_FAILED_INIT));
  EasyHandle handle(curl_easy_init());
  if (!handle) return CliError(http_error_text(CURLE_FAILED_INIT));
  auto state = std::make_unique<HttpClient::State>();
  state->handle = std::move(handle);
  state->timeout = std::chrono::seconds(seconds);
  state->roots_pem = std::string(roots_pem);
  state->proxies =
      read_proxy_environment([](const char* name) { return platform::environment_variable(name); });
  return std::unique_ptr<HttpClient>(new HttpClient(std::move(state)));
}

Result<std::unique_ptr<HttpClient>> build_http_client(int seconds) {
  return make_http_client(seconds, built_in_root_certificates());
}

}  // namespace tavrin
