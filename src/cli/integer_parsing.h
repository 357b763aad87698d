#pragma once

// Decimal integers as the command line takes them: an optional sign, then
// digits, read left to right, with the reason for a refusal.

#include <cstdint>
#include <string_view>

#include "base/result.h"

namespace tavrin {

enum class IntegerError { kEmpty, kInvalidDigit, kTooLarge, kTooSmall };

// "invalid digit found in string" and its kin, as usage errors show them.
std::string_view integer_error_reason(IntegerError error);

// Digits with an optional leading "+".
Result<std::uint64_t, IntegerError> parse_unsigned64(std::string_view text);

// Digits with an optional leading "+" or "-".
Result<std::int64_t, IntegerError> parse_signed64(std::string_view text);

}  // namespace tavrin
