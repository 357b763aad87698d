#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "platform/platform.h"

namespace tavrin::platform {

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
  // Login hashes before any TLS is set up, so the crypto library may start
  // here: without the system's openssl.cnf, which the program does not use and
  // which, once read, would stay read for the TLS that follows.
  static const bool started = OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1;
  (void)started;
  std::array<std::uint8_t, 32> digest{};
  unsigned int length = 0;
  // SHA-256 over a memory buffer has no failure path short of a broken library.
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return digest;
}

}  // namespace tavrin::platform
