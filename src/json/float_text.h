#pragma once

#include <string_view>

namespace tavrin {

enum class FloatTextKind { kValue, kOutOfRange, kInvalid };

struct FloatReading {
  FloatTextKind kind = FloatTextKind::kInvalid;
  double value = 0;
};

// The nearest double to a decimal number in JSON's form, read exactly;
// kOutOfRange when it lies beyond the float range or below the least subnormal.
FloatReading read_float_text(std::string_view text);

}  // namespace tavrin
