#pragma once

#include <optional>
#include <string_view>

#include "base/result.h"
#include "json/json_value.h"
#include "json/printable_json.h"
#include "service/api_client.h"

namespace tavrin {

// What the list and task commands need of the service: one request at a time.
// The commands run on the ApiClient; tests give them a scripted stand-in.
class ApiRequester {
 public:
  virtual ~ApiRequester() = default;

  Result<JsonValue> request(HttpMethod method, std::string_view path,
                            std::optional<JsonValue> body = std::nullopt) {
    return send(method, path, std::move(body));
  }

  // The reply as the command prints it unchanged: a 2xx JSON answer may stay text.
  Result<PrintableJson> request_printable(HttpMethod method, std::string_view path) {
    return send_printable(method, path);
  }

 private:
  virtual Result<JsonValue> send(HttpMethod method, std::string_view path,
                                 std::optional<JsonValue> body) = 0;
  // A stand-in answers with the value.
  virtual Result<PrintableJson> send_printable(HttpMethod method, std::string_view path) {
    Result<JsonValue> value = send(method, path, std::nullopt);
    if (!value) return std::move(value).error();
    return PrintableJson(std::move(*value));
  }
};

// Sends every request through the run's ApiClient.
class ApiClientRequester final : public ApiRequester {
 public:
  explicit ApiClientRequester(ApiClient& api) : api_(api) {}

 private:
  Result<JsonValue> send(HttpMethod method, std::string_view path,
                         std::optional<JsonValue> body) override {
    return api_.request(method, path, std::move(body));
  }
  Result<PrintableJson> send_printable(HttpMethod method, std::string_view path) override {
    return api_.request_printable(method, path);
  }

  ApiClient& api_;
};

}  // namespace tavrin
