#pragma once

// Conversions between UTF-16 as Windows hands it out and the 8-bit form the
// program carries. UTF-16 that is not valid Unicode (a surrogate without its
// partner) becomes WTF-8: the surrogate is encoded like any other code point,
// which no UTF-8 check accepts, and the text converts back without loss.

#include <string>
#include <string_view>

namespace tavrin::platform {

std::string wtf8_from_utf16(std::u16string_view units);

// Well-formed UTF-8 and WTF-8 convert exactly; any other invalid byte sequence
// becomes U+FFFD, one per maximal invalid subpart.
std::u16string utf16_from_wtf8(std::string_view bytes);

// UTF-16 as UTF-8 text; a surrogate without its partner becomes U+FFFD.
std::string utf8_lossy_from_utf16(std::u16string_view units);

}  // namespace tavrin::platform
