#pragma once

#include <optional>
#include <string_view>

#include "base/result.h"
#include "json/json_value.h"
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

 private:
  virtual Result<JsonValue> send(HttpMethod method, std::string_view path,
                                 std::optional<JsonValue> body) = 0;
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

  ApiClient& api_;
};

}  // namespace tavrin
