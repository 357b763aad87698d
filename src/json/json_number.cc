#include "json/json_number.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "json/float_text.h"

namespace tavrin {
namespace {

// Whether a number text that std::from_chars found out of range is too large
// (beyond the largest float) rather than too small (below the least subnormal):
// the power of ten of its first non-zero digit is at least 0 for the former.
bool is_beyond_largest_float(std::string_view number) {
  const std::size_t exponent_mark = std::min(number.find_first_of("eE"), number.size());
  const std::string_view mantissa = number.substr(0, exponent_mark);
  const std::size_t first_digit = mantissa.front() == '-' ? 1 : 0;
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first_nonzero = mantissa.find_first_not_of("0.", first_digit);
  if (first_nonzero == std::string_view::npos) return false;  // zero is never out of range
  // Digits before the point count down from power (integer digits - 1); after it, from -1.
  long long power = static_cast<long long>(point) - static_cast<long long>(first_nonzero) - 1;
  if (first_nonzero > point) ++power;
  long long exponent = 0;
  if (exponent_mark < number.size()) {
    std::size_t at = exponent_mark + 1;
    const bool negative = number[at] == '-';
    if (number[at] == '-' || number[at] == '+') ++at;
    // An exponent beyond this bound decides the answer alone.
    constexpr long long kBound = 1'000'000'000;
    for (; at < number.size() && exponent < kBound; ++at)
      exponent = exponent * 10 + (number[at] - '0');
    if (negative) exponent = -exponent;
  }
  return power + exponent >= 0;
}

}  // namespace

std::optional<JsonValue> json_number_value(std::string_view number) {
  const char* begin = number.data();
  const char* end = begin + number.size();
  const bool is_integer = number.find_first_of(".eE") == std::string_view::npos;
  if (is_integer) {
    if (number.front() != '-') {
      std::uint64_t value = 0;
      if (std::from_chars(begin, end, value).ec == std::errc()) return JsonValue(value);
    } else {
      std::int64_t value = 0;
      if (std::from_chars(begin, end, value).ec == std::errc()) return JsonValue(value);
    }
  }
  const FloatReading reading = read_float_text(number);
  if (reading.kind == FloatTextKind::kValue) return JsonValue(reading.value);
  if (reading.kind != FloatTextKind::kOutOfRange || is_beyond_largest_float(number)) {
    return std::nullopt;
  }
  // Below the least subnormal: zero, keeping the sign.
  return JsonValue(number.front() == '-' ? -0.0 : 0.0);
}

}  // namespace tavrin
