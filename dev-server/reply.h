#pragma once

#include <string>
#include <utility>
#include <vector>

#include "json/json_value.h"

namespace tavrin::dev {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A request as the emulated service sees it.
struct ServiceRequest {
  std::string method;
  std::string target;         // path and query, as sent
  std::string authorization;  // the Authorization header, or empty
  std::string content_type;   // the Content-Type header, or empty
  std::string body;
};

// An answer of the emulated service. An empty content type means no body.
struct Reply {
  int status = 200;
  std::string content_type;
  std::string body;
  HeaderList headers;
};

// The service's answer as JSON: status and value; null with 204 has no body.
struct ApiAnswer {
  int status = 200;
  JsonValue body;
};

Reply json_reply(int status, const JsonValue& value);
Reply to_reply(const ApiAnswer& answer);

// {"detail": text}, the service's form for errors that concern no one field.
ApiAnswer detail_answer(int status, std::string detail);
ApiAnswer not_found();

Reply html_reply(int status, std::string html);
Reply redirect_reply(std::string location);

}  // namespace tavrin::dev
