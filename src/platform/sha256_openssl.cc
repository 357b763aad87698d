#include <openssl/evp.h>

#include "platform/platform.h"

namespace tavrin::platform {

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
  std::array<std::uint8_t, 32> digest{};
  unsigned int length = 0;
  // SHA-256 over a memory buffer has no failure path short of a broken library.
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return digest;
}

}  // namespace tavrin::platform
