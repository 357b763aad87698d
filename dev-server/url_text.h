#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrin::dev {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// "%xx" sequences decoded; "+" becomes a blank when `plus_is_space` (form
// bodies and queries). A malformed "%" is kept as it is.
std::string percent_decode(std::string_view text, bool plus_is_space = true);

// Every byte but ASCII letters, digits and "-._~" as "%XX".
std::string percent_encode(std::string_view text);

// "a=1&b=2" into decoded pairs, in order; a piece without "=" has an empty value.
QueryPairs parse_query(std::string_view query);

// The first value of `key`, if any.
std::optional<std::string> query_value(const QueryPairs& pairs, std::string_view key);

// Text made safe to place in HTML content or a quoted attribute.
std::string html_escape(std::string_view text);

}  // namespace tavrin::dev
