/*
 * Validates list fields given on the command line. A name goes through the shared field-text check
 * with the 60-character limit. A colour must be '#' and six hex digits, and it is returned in
 * lower case.
 */
#include "lists/list_fields.h"

#include <algorithm>
#include <cctype>

#include "base/field_text.h"

namespace tavrin {
namespace {

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

Result<std::string> check_list_name(std::string_view name) {
  return check_field_text(name, "--name", kMaxListNameCharacters);
}

Result<std::string> check_color(std::string_view color) {
  const bool well_formed = color.size() == 7 && color[0] == '#' &&
                           std::all_of(color.begin() + 1, color.end(), is_hex_digit);
  if (!well_formed) {
    return CliError("--color " + std::string(color) + " is not a colour of the form #RRGGBB");
  }
  std::string lower(color);
  // Only A to F need lowering, and adding 32 maps 'A' to 'a', so "#FFa0B1" becomes "#ffa0b1".
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c; });
  return lower;
}

}  // namespace tavrin
