#pragma once

// Calls into the emulated service without HTTP in between.

#include <string>

#include "json/json_reader.h"
#include "json/json_value.h"
#include "service.h"

namespace tavrin::dev {

inline constexpr const char* kTestToken = "dev-token";

inline Reply call(Service& service, std::string method, std::string target, std::string body = "",
                  std::string authorization = "Bearer dev-token",
                  std::string content_type = "application/json") {
  return service.handle(ServiceRequest{std::move(method), std::move(target),
                                       std::move(authorization), std::move(content_type),
                                       std::move(body)});
}

// The reply's body read back as JSON; a string saying so when it is not JSON.
inline JsonValue json_of(const Reply& reply) {
  return parse_json(reply.body).value_or(JsonValue("(not JSON) " + reply.body));
}

// A service that knows the test token.
inline Service service_with_token() {
  Service service;
  service.tokens().add(kTestToken);
  return service;
}

}  // namespace tavrin::dev
