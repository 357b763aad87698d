#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "json/json_value.h"
#include "json/printable_json.h"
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

}  // namespace tavrin
