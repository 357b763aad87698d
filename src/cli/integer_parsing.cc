/*
 * Parses decimal text into 64-bit integers, catching overflow, and reports failures as
 * IntegerError values with fixed reason strings. Both parsers first pass through split_sign, which
 * always allows a leading '+' and allows '-' only for the signed parser. Each parser checks for
 * overflow before every multiply-and-add, so no intermediate value ever wraps.
 */
#include "cli/integer_parsing.h"

#include <limits>

namespace tavrin {
namespace {

struct Signed {
  bool negative = false;
  std::string_view digits;
};

// A lone sign has no digits after it, which counts as a bad digit rather than
// an empty number.
Result<Signed, IntegerError> split_sign(std::string_view text, bool minus_allowed) {
  // Only the empty string gives kEmpty; "+" alone gives kInvalidDigit below.
  if (text.empty()) return IntegerError::kEmpty;
  const char first = text.front();
  const bool is_sign = first == '+' || (minus_allowed && first == '-');
  // For the unsigned parser "-5" keeps its '-', which then fails as a bad digit.
  if (!is_sign) return Signed{false, text};
  if (text.size() == 1) return IntegerError::kInvalidDigit;
  return Signed{first == '-', text.substr(1)};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view integer_error_reason(IntegerError error) {
  switch (error) {
    case IntegerError::kEmpty:
      return "cannot parse integer from empty string";
    case IntegerError::kInvalidDigit:
      return "invalid digit found in string";
    case IntegerError::kTooLarge:
      return "number too large to fit in target type";
    case IntegerError::kTooSmall:
      return "number too small to fit in target type";
  }
  // Reached only for a value outside the listed enumerators.
  return "invalid digit found in string";
}

Result<std::uint64_t, IntegerError> parse_unsigned64(std::string_view text) {
  auto split = split_sign(text, false);
  if (!split) return split.error();
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : split->digits) {
    if (!is_digit(c)) return IntegerError::kInvalidDigit;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Checks value * 10 + digit <= max before computing it. With value 1844674407370955161, digit
    // 5 gives exactly the maximum 18446744073709551615, while digit 6 reports kTooLarge.
    if (value > (kMax - digit) / 10) return IntegerError::kTooLarge;
    value = value * 10 + digit;
  }
  return value;
}

Result<std::int64_t, IntegerError> parse_signed64(std::string_view text) {
  auto split = split_sign(text, true);
  if (!split) return split.error();
  const Signed number = *split;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // Negative numbers are built downwards so that the smallest value fits.
  std::int64_t value = 0;
  for (char c : number.digits) {
    if (!is_digit(c)) return IntegerError::kInvalidDigit;
    const std::int64_t digit = c - '0';
    if (number.negative) {
      // For -9223372036854775808, before the last digit 8 value is -922337203685477580, equal to
      // (kMin + 8) / 10, so it passes and ends at exactly kMin.
      if (value < (kMin + digit) / 10) return IntegerError::kTooSmall;
      value = value * 10 - digit;
    } else {
      if (value > (kMax - digit) / 10) return IntegerError::kTooLarge;
      value = value * 10 + digit;
    }
  }
  return value;
}

}  // namespace tavrin
