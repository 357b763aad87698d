/*
 * Appends JSON scalars to a string the caller owns. Strings are copied in runs between the bytes
 * the escape table marks. Integers go through std::to_chars. Doubles take their shortest
 * round-trip digits from the scientific form of std::to_chars and are then laid out in plain
 * decimal or exponent form.
 */
#include "json/json_scalar_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace tavrin {
namespace {

// For each byte: 0 when it is written as it is, else the letter after the backslash.
constexpr std::array<char, 256> make_escape_table() {
  std::array<char, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = 'u';
  table['\b'] = 'b';
  table['\f'] = 'f';
  table['\n'] = 'n';
  table['\r'] = 'r';
  table['\t'] = 't';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}
constexpr std::array<char, 256> kEscapes = make_escape_table();

template <typename Integer>
void append_integer(std::string& out, Integer value) {
  // 24 bytes hold any 64-bit integer: at most 20 digits plus a minus sign.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// The shortest digits that read back to the same value, and where the decimal
// point goes: value = 0.DIGITS times 10 to the power point.
struct ShortestDigits {
  char digits[20];
  std::size_t count = 0;
  int point = 0;
};

ShortestDigits shortest_digits(double magnitude) {
  // The scientific form of std::to_chars is "d[.ddd]e±XX" with the shortest digits.
  char text[32];
  // With no precision given, the scientific form carries the fewest digits that read back as the
  // same double: 1234.5 gives 1.2345e+03.
  auto result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
  ShortestDigits shortest;
  const char* at = text;
  for (; *at != 'e'; ++at) {
    if (*at != '.') shortest.digits[shortest.count++] = *at;
  }
  int exponent = 0;
  // std::from_chars takes no leading '+', so it is skipped; for 1.2345e+03 the exponent is 3 and
  // the point 4, that is, 0.12345 × 10^4.
  std::from_chars(at + (at[1] == '+' ? 2 : 1), result.ptr, exponent);
  shortest.point = exponent + 1;
  return shortest;
}

}  // namespace

void append_json_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  if (std::signbit(value)) out.push_back('-');
  if (value == 0) {
    out.append("0.0");
    return;
  }
  ShortestDigits shortest = shortest_digits(std::fabs(value));
  std::string_view digits(shortest.digits, shortest.count);
  const int exponent = shortest.point - 1;
  // In exponent form the exponent is written bare: 1e16 stays 1e16, and 0.000001 becomes 1e-6.
  if (exponent < -5 || exponent >= 16) {
    out.push_back(digits.front());
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits.substr(1));
    }
    out.push_back('e');
    append_integer(out, exponent);
  } else if (shortest.point <= 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-shortest.point), '0');
    out.append(digits);
  } else if (static_cast<std::size_t>(shortest.point) >= digits.size()) {
    out.append(digits);
    out.append(static_cast<std::size_t>(shortest.point) - digits.size(), '0');
    out.append(".0");
  } else {
    // The point falls inside the digits: 12345 with point 4 gives 1234.5.
    auto whole = static_cast<std::size_t>(shortest.point);
    out.append(digits.substr(0, whole));
    out.push_back('.');
    out.append(digits.substr(whole));
  }
}

void append_json_integer(std::string& out, std::uint64_t value) { append_integer(out, value); }

void append_json_integer(std::string& out, std::int64_t value) { append_integer(out, value); }

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char escape = kEscapes[static_cast<unsigned char>(text[i])];
    if (escape == 0) continue;
    out.append(text.data() + run_start, i - run_start);
    run_start = i + 1;
    out.push_back('\\');
    out.push_back(escape);
    if (escape == 'u') {
      auto byte = static_cast<unsigned char>(text[i]);
      const char digits[4] = {'0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
      out.append(digits, sizeof digits);
    }
  }
  out.append(text.data() + run_start, text.size() - run_start);
  out.push_back('"');
}

}  // namespace tavrin
