// For standard libraries without a floating-point std::from_chars (libc++ 14,
// which the fuzz build uses): the C library's correctly rounded strtod, in the
// "C" locale whatever the process's locale is.
#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "json/float_text.h"

namespace tavrin {

FloatReading read_float_text(std::string_view text) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string terminated(text);
  char* end = nullptr;
  errno = 0;
  const double value = strtod_l(terminated.c_str(), &end, c_locale);
  if (end == terminated.c_str()) return {FloatTextKind::kInvalid, 0};
  if (errno == ERANGE && (value == 0 || std::isinf(value))) return {FloatTextKind::kOutOfRange, 0};
  return {FloatTextKind::kValue, value};
}

}  // namespace tavrin
