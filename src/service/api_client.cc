/*
 * Sends authenticated JSON requests to the service's API. open_api_client builds the HTTP client,
 * checks the server address and loads the token in that order, and stops at the first error.
 * exchange checks the path, joins it to the server with a slash, sets the Authorization header,
 * and turns a reply whose body was not fully read into an error. send and send_printable differ
 * only in how they make a result from the status and the body.
 */
#include "service/api_client.h"

#include <utility>

#include "json/json_writer.h"
#include "service/api_reply.h"
#include "service/http_error.h"
#include "service/server_address.h"
#include "service/token_store.h"

namespace tavrin {
namespace {

// Passed to build_http_client as the limit for each request.
constexpr int kRequestSeconds = 30;

std::string authorization_value(AuthScheme scheme, const std::string& token) {
  // Only kToken gets the "Token " prefix; every other scheme gets "Bearer ".
  return (scheme == AuthScheme::kToken ? "Token " : "Bearer ") + token;
}

}  // namespace

ApiClient::ApiClient(std::string server, std::string token, std::unique_ptr<HttpClient> http,
                     AuthScheme scheme)
    : server_(std::move(server)),
      token_(std::move(token)),
      http_(std::move(http)),
      scheme_(scheme) {}
ApiClient::ApiClient(ApiClient&&) noexcept = default;
ApiClient& ApiClient::operator=(ApiClient&&) noexcept = default;
ApiClient::~ApiClient() = default;

Result<HttpResponse> ApiClient::exchange(HttpMethod method, std::string_view path,
                                         std::optional<JsonValue> body) {
  // The path is checked before any request is built, so a refused path never reaches the network.
  if (auto refused = check_api_path(path); !refused) return std::move(refused).error();
  HttpRequest request;
  request.method = method;
  request.url = server_ + "/" + std::string(path);
  request.authorization = authorization_value(scheme_, token_);
  // Without a body, json_body is left as the request sets it by default.
  if (body) request.json_body = write_compact_json(*body);
  auto response = http_->send(request);
  if (!response) return std::move(response).error();
  // A reply cut short is no answer: its status alone would pass for one.
  if (!response->body_read_ok) return CliError(http_body_error_text(response->url));
  return response;
}

Result<JsonValue> ApiClient::send(HttpMethod method, std::string_view path,
                                  std::optional<JsonValue> body) {
  auto response = exchange(method, path, std::move(body));
  if (!response) return std::move(response).error();
  return api_reply(response->status, std::move(response->body));
}

Result<PrintableJson> ApiClient::send_printable(HttpMethod method, std::string_view path) {
  auto response = exchange(method, path, std::nullopt);
  if (!response) return std::move(response).error();
  return printable_api_reply(response->status, std::move(response->body));
}

Result<ApiClient> open_api_client(std::string_view server_text, const TokenSource& token_source,
                                  AuthScheme scheme) {
  auto http = build_http_client(kRequestSeconds);
  if (!http) return std::move(http).error();
  auto server = check_server_address(server_text);
  if (!server) return std::move(server).error();
  auto token = load_token(token_source);
  if (!token) return std::move(token).error();
  return ApiClient(std::move(*server), std::move(*token), std::move(*http), scheme);
}

}  // namespace tavrin
