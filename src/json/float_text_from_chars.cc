/*
 * Reads the number with std::from_chars, which ignores the locale. An out-of-range error becomes
 * kOutOfRange with value 0, and any other failure becomes kInvalid.
 */
#include <charconv>
#include <system_error>

#include "json/float_text.h"

namespace tavrin {

FloatReading read_float_text(std::string_view text) {
  double value = 0;
  const std::from_chars_result result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc()) return {FloatTextKind::kValue, value};
  if (result.ec == std::errc::result_out_of_range) return {FloatTextKind::kOutOfRange, 0};
  return {FloatTextKind::kInvalid, 0};
}

}  // namespace tavrin
