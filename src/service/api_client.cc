#include "service/api_client.h"

namespace tavrin {

class HttpClient {};

ApiClient::ApiClient(std::string server, std::string token, std::unique_ptr<HttpClient> http,
                     AuthScheme scheme)
    : server_(std::move(server)), token_(std::move(token)), http_(std::move(http)), scheme_(scheme) {}
ApiClient::ApiClient(ApiClient&&) noexcept = default;
ApiClient& ApiClient::operator=(ApiClient&&) noexcept = default;
ApiClient::~ApiClient() = default;

// Placeholder until the client lands.
Result<JsonValue> ApiClient::request(HttpMethod, std::string_view, std::optional<JsonValue>) {
  return CliError("the API client is not built yet");
}

Result<ApiClient> open_api_client(const Args&) { return CliError("the API client is not built yet"); }

}  // namespace tavrin
