#pragma once

#include <memory>
#include <string_view>

#include "base/result.h"
#include "service/http_client.h"

namespace tavrin {

// A client that trusts `roots_pem` (PEM certificates) instead of the built-in
// roots, and takes replies of at most `max_reply_bytes`. Only tests call this;
// nothing the program reads leads here.
Result<std::unique_ptr<HttpClient>> make_http_client(int seconds, std::string_view roots_pem,
                                                     std::size_t max_reply_bytes = kMaxReplyBytes);

}  // namespace tavrin
