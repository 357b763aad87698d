#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace unicode_text {

// U+FFFD, which stands in for what could not be decoded.
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr std::string_view kReplacementCharacterUtf8 = "\xEF\xBF\xBD";

// Whether an encoded surrogate (U+D800 to U+DFFF) counts as a valid sequence:
// never in UTF-8, always in WTF-8.
enum class Surrogates { kInvalid, kValid };

// Decodes the UTF-8 sequence at the start of non-empty `bytes` and returns its
// length, or 0 when it is invalid; `invalid_length` then holds how many bytes
// the invalid part (the maximal invalid subpart) spans.
std::size_t decode_utf8_sequence(std::string_view bytes, char32_t& code_point,
                                 std::size_t& invalid_length,
                                 Surrogates surrogates = Surrogates::kInvalid);

// Walks `bytes` a sequence at a time: on_scalar(code_point, its bytes) for each
// valid sequence, on_invalid() for each maximal invalid subpart.
template <class OnScalar, class OnInvalid>
void for_each_sequence(std::string_view bytes, OnScalar on_scalar, OnInvalid on_invalid,
                       Surrogates surrogates = Surrogates::kInvalid) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t code_point = 0;
    std::size_t invalid_length = 0;
    const std::size_t length =
        decode_utf8_sequence(bytes.substr(i), code_point, invalid_length, surrogates);
    if (length == 0) {
      on_invalid();
      i += invalid_length;
    } else {
      on_scalar(code_point, bytes.substr(i, length));
      i += length;
    }
  }
}

// Decodes the scalar at the start of non-empty `bytes` and returns the bytes it
// spans; an invalid sequence reads as one kReplacementCharacter one byte long.
std::size_t decode_first_scalar(std::string_view bytes, char32_t& code_point);

// The same for the scalar at the end of non-empty `bytes`: a byte that is not
// the end of a valid sequence reads as one kReplacementCharacter.
std::size_t decode_last_scalar(std::string_view bytes, char32_t& code_point);

// Appends the UTF-8 form of a code point (a surrogate too, as WTF-8 does).
void append_utf8(std::string& out, char32_t code_point);

bool is_valid_utf8(std::string_view bytes);

// Invalid sequences become U+FFFD, one per maximal invalid subpart.
std::string utf8_lossy(std::string_view bytes);

// The same in place: valid text (the common case) is only read, never copied.
void make_utf8_lossy(std::string& bytes);

// Unicode scalar values in valid UTF-8 text.
std::size_t count_scalars(std::string_view text);

}  // namespace unicode_text
