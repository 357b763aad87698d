#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin::dev {

// Base64url without padding.
std::string base64url(std::string_view bytes);

// Base64url of `count` random bytes from OpenSSL's generator.
std::string random_url_token(std::size_t count);

// The S256 challenge of a verifier: base64url of its SHA-256 digest.
std::string s256_challenge(std::string_view verifier);

// Equal texts, compared without an early exit.
bool same_secret(std::string_view a, std::string_view b);

}  // namespace tavrin::dev
