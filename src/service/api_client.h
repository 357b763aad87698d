#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/args.h"
#include "base/result.h"
#include "json/json_value.h"
#include "json/printable_json.h"
#include "service/api_requester.h"
#include "service/http_client.h"
#include "service/token_store.h"

namespace tavrin {

// The service's API under the checked server address, with the token.
class ApiClient final : public ApiRequester {
 public:
  ApiClient(std::string server, std::string token, std::unique_ptr<HttpClient> http,
            AuthScheme scheme);
  ApiClient(ApiClient&&) noexcept;
  ApiClient& operator=(ApiClient&&) noexcept;
  ~ApiClient() override;

  // Hears how much of each reply body has arrived, for a display of progress.
  void set_progress_listener(std::function<void(std::uint64_t bytes_received)> listener) {
    http_->set_progress_listener(std::move(listener));
  }

 private:
  // The reply's JSON value (null when empty, a string when not JSON), or
  // "Tavrin returned {status}: {detail}" outside 2xx; "error decoding
  // response body for url ({url})" when the body did not arrive in full.
  Result<JsonValue> send(HttpMethod method, std::string_view path,
                         std::optional<JsonValue> body) override;
  // The same for a reply printed as it came: a 2xx JSON answer stays checked text.
  Result<PrintableJson> send_printable(HttpMethod method, std::string_view path) override;
  // The whole reply, or why there is none.
  Result<HttpResponse> exchange(HttpMethod method, std::string_view path,
                                std::optional<JsonValue> body);

  std::string server_;
  std::string token_;
  std::unique_ptr<HttpClient> http_;
  AuthScheme scheme_;
};

// Builds the HTTP client, checks --server and loads the token, in that order.
Result<ApiClient> open_api_client(std::string_view server, const TokenSource& token_source,
                                  AuthScheme scheme);

}  // namespace tavrin
