#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "json/json_value.h"
#include "service/http_client.h"

namespace tavrin {

// What the list and task commands need of the service: one request at a time.
// ApiClient is the real one; tests give the commands a scripted stand-in.
class ApiRequester {
 public:
  virtual ~ApiRequester() = default;

  // `path` is relative to the API base ("todos/", "categories/12/").
  Result<JsonValue> request(HttpMethod method, std::string_view path,
                            std::optional<JsonValue> body = std::nullopt) {
    return send(method, path, std::move(body));
  }

 private:
  virtual Result<JsonValue> send(HttpMethod method, std::string_view path,
                                 std::optional<JsonValue> body) = 0;
};

}  // namespace tavrin
