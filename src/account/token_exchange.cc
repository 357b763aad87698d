#include "account/token_exchange.h"

#include "base/text.h"

namespace tavrin {

JsonValue exchange_body(std::string_view code, std::string_view verifier) {
  JsonValue body = JsonValue::object();
  body.set("code", code);
  body.set("verifier", verifier);
  return body;
}

Result<std::string> token_from_answer(int status, const JsonValue& answer) {
  if (status < 200 || status > 299) {
    const JsonValue* error = answer.is_object() ? answer.find("error") : nullptr;
    const std::string reason =
        error != nullptr && error->is_string() ? error->as_string() : "no reason given";
    return CliError("the site would not issue a token (" + std::to_string(status) + "): " + reason);
  }
  const JsonValue* token = answer.is_object() ? answer.find("token") : nullptr;
  // A blank token would be saved over a good one and then refused by every
  // later command, so it counts as no token at all.
  if (token == nullptr || !token->is_string() || trim_white_space(token->as_string()).empty()) {
    return CliError("the site's answer had no token");
  }
  return token->as_string();
}

}  // namespace tavrin
