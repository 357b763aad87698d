#pragma once

// The verifier, challenge and state that bind a browser sign-in to the run
// that started it (the S256 pairing of RFC 7636).

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tavrin {

// The base64url text (no padding) of `byte_count` bytes from the system's
// secure random source; "no random source: {error}" when it fails.
Result<std::string> random_url_token(std::size_t byte_count);

// base64url (no padding) of the SHA-256 digest of the verifier's text.
std::string challenge_for(std::string_view verifier);

// RFC 4648 section 5, without "=" padding.
std::string base64url_encode(std::string_view bytes);

}  // namespace tavrin
