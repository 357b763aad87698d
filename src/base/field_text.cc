/*
 * Checks and trims the text that an option gives for a name or title.
 */
#include "base/field_text.h"

#include "base/text.h"

namespace tavrin {

Result<std::string> check_field_text(std::string_view text, std::string_view option,
                                     std::size_t max_characters) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) return CliError(std::string(option) + " cannot be empty");
  // Counts the Unicode scalars of the trimmed text, not its bytes: "é" is two bytes but one
  // character.
  if (count_scalars(trimmed) > max_characters) {
    return CliError(std::string(option) + " can be at most " + std::to_string(max_characters) +
                    " characters");
  }
  return std::string(trimmed);
}

}  // namespace tavrin
