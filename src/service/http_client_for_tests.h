#pragma once

#include <memory>
#include <string_view>

#include "base/result.h"
#include "service/http_client.h"

namespace tavrin {

// A client that trusts `roots_pem` (PEM certificates) instead of the built-in
// roots. Only tests call this; nothing the program reads leads here.
Result<std::unique_ptr<HttpClient>> make_http_client(int seconds, std::string_view roots_pem);

}  // namespace tavrin
