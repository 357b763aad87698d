#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// Percent-encodes every byte but the unreserved characters of RFC 3986
// (letters, digits, "-", ".", "_", "~"); a space becomes "%20".
std::string encode_query_value(std::string_view text);

}  // namespace tavrin
