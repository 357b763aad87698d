#pragma once

// The one request of a sign-in: the browser's code and this run's verifier,
// traded for a token.

#include <string>
#include <string_view>

#include "base/result.h"
#include "json/json_value.h"

namespace tavrin {

// {"code": …, "verifier": …}: nothing else goes to the site.
JsonValue exchange_body(std::string_view code, std::string_view verifier);

// The token from the site's answer, or why there is none.
Result<std::string> token_from_answer(int status, const JsonValue& answer);

}  // namespace tavrin
