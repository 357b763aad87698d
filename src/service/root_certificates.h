#pragma once

#include <string_view>

namespace tavrin {

// The public root certificates built into the program, as PEM text.
std::string_view built_in_root_certificates();

}  // namespace tavrin
