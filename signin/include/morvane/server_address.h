#pragma once

#include <string_view>

namespace morvane::signin {

// HTTPS to any host, or plain HTTP to a loopback address ("127.0.0.1",
// "localhost", "[::1]") with an optional numeric port. White space around the
// text is ignored.
bool is_allowed_server_address(std::string_view text);

}  // namespace morvane::signin
