#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// Where the browser is sent back to: the loopback listener's callback.
std::string redirect_address(std::uint16_t port);

// "{site}/account/authorize/?redirect=…&device=…&app=list&challenge=…&state=…",
// each value percent-encoded.
std::string sign_in_address(std::string_view site, std::string_view redirect,
                            std::string_view device, std::string_view challenge,
                            std::string_view state);

}  // namespace tavrin
