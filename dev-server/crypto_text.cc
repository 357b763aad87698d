/*
 * Turns bytes into the text forms the development server hands out and checks: base64url without
 * padding, random tokens, the S256 challenge of a verifier, and a comparison of secrets.
 * random_url_token and s256_challenge both end in base64url, so their results hold only letters,
 * digits, '-' and '_'.
 */
#include "crypto_text.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <vector>

namespace tavrin::dev {

std::string base64url(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::size_t i = 0;
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  // Each full group of three bytes becomes four characters, six bits at a time from the highest.
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned triple = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(triple >> shift) & 63]);
  }
  // One leftover byte gives two characters and two give three, with no '=' padding; for "M" (77)
  // the single path takes indices 77 >> 2 = 19 and (77 << 4) & 63 = 16, giving "TQ".
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    const unsigned single = byte(i) << 16;
    out.push_back(kAlphabet[(single >> 18) & 63]);
    out.push_back(kAlphabet[(single >> 12) & 63]);
  } else if (rest == 2) {
    const unsigned pair = (byte(i) << 16) | (byte(i + 1) << 8);
    out.push_back(kAlphabet[(pair >> 18) & 63]);
    out.push_back(kAlphabet[(pair >> 12) & 63]);
    out.push_back(kAlphabet[(pair >> 6) & 63]);
  }
  return out;
}

std::string random_url_token(std::size_t count) {
  std::vector<unsigned char> bytes(count);
  // Without randomness no secret this server hands out would be safe.
  if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) std::abort();
  return base64url(std::string_view(reinterpret_cast<const char*>(bytes.data()), count));
}

std::string s256_challenge(std::string_view verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return base64url(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

bool same_secret(std::string_view a, std::string_view b) {
  // A length mismatch returns false at once; only equal-length contents are compared without
  // stopping at the first difference.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace tavrin::dev
