#pragma once

#include <string_view>

namespace morvane::signin {

// HTTPS to any host, or plain HTTP to a loopback address only.
bool is_allowed_server_address(std::string_view text);

}  // namespace morvane::signin
