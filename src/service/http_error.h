#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

namespace tavrin {

// The HTTP client's message for a failed request: the kind of failure, then
// " for url ({url})" with the normalised address when one is known.
std::string http_error_text(CURLcode code, std::string_view url = {});

// The message for a request that could not be built (an address that does not
// parse, a header value that cannot be sent): no address is known.
inline std::string http_builder_error_text() { return http_error_text(CURLE_URL_MALFORMAT); }

// The message for a reply whose body did not arrive in full (cut off, timed
// out, or larger than the client takes): "error decoding response body for
// url ({url})".
std::string http_body_error_text(std::string_view url);

}  // namespace tavrin
