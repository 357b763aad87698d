#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// The JSON text of a string: quote, backslash and control characters escaped,
// everything else as it is.
void append_json_string(std::string& out, std::string_view text);

void append_json_integer(std::string& out, std::uint64_t value);
void append_json_integer(std::string& out, std::int64_t value);

// Shortest digits that read back to the same value: plain decimal from 1e-5 up
// to but not including 1e16, exponent notation elsewhere; a whole value keeps
// ".0" so that it still reads as a float; null for what JSON cannot hold.
void append_json_double(std::string& out, double value);

}  // namespace tavrin
