#pragma once

#include <string_view>

namespace tavrin {

// The public root certificates built into the program, as PEM text, for a
// TLS library that reads them itself (Schannel); OpenSSL builds embed them
// as DER instead (root_certificate_index.h).
std::string_view built_in_root_certificates();

}  // namespace tavrin
