/*
 * Produces the random texts of a browser sign-in and the challenge derived from them, all as
 * unpadded base64url. random_url_token fills a buffer from the platform's secure source and
 * encodes it. challenge_for hashes a verifier with SHA-256 and encodes the 32-byte digest as 43
 * characters.
 */
#include "account/challenge.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace tavrin {

std::string base64url_encode(std::string_view bytes) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  // Four characters per three bytes, rounded up, with no padding: 32 bytes reserve (128 + 2) / 3 =
  // 43, which is exactly what the encoding yields.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Packs three bytes into 24 bits, then reads them as four 6-bit indexes into the alphabet,
    // most significant first.
    const std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                                static_cast<std::uint8_t>(bytes[i + 2]);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // One leftover byte gives two characters and two leftover bytes give three; the missing low bits
  // are zero.
  if (rest > 0) {
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (rest == 2) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    if (rest == 2) out += kAlphabet[(group >> 6) & 63];
  }
  return out;
}

Result<std::string> random_url_token(std::size_t byte_count) {
  std::vector<std::byte> bytes(byte_count);
  // On failure this returns before encoding, so a partly filled buffer never becomes a token.
  if (auto error = platform::secure_random_bytes(bytes.data(), bytes.size())) {
    return CliError("no random source: " + *error);
  }
  return base64url_encode(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string challenge_for(std::string_view verifier) {
  const std::array<std::uint8_t, 32> digest = platform::sha256(verifier);
  return base64url_encode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace tavrin
