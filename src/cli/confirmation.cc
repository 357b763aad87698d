/*
 * Decides whether a deletion must be confirmed, and asks on standard error while reading one
 * yes/no line from standard input.
 */
#include "cli/confirmation.h"

#include <string>

#include "base/text.h"
#include "platform/platform.h"

namespace tavrin {

Result<bool> decide_confirmation(bool yes, bool standard_input_is_terminal) {
  // --yes goes ahead without asking.
  if (yes) return false;
  if (standard_input_is_terminal) return true;
  // With no --yes and no terminal to answer, the deletion is refused.
  return CliError("deleting cannot be undone: pass --yes, or run it on a terminal to be asked");
}

bool ask_yes_no(std::string_view question) {
  // Output failures are ignored: the answer alone decides.
  (void)platform::write_standard_error(std::string(question) + " [y/N] ");
  auto line = platform::read_standard_input_line();
  // A failed read counts as no.
  if (!line) return false;
  const std::string& answer = *line;
  if (!is_valid_utf8(answer)) return false;
  const std::string_view trimmed = trim_white_space(answer);
  // After trimming, only "y", "Y" or "yes" agree; "YES" or "n" is no.
  return trimmed == "y" || trimmed == "Y" || trimmed == "yes";
}

}  // namespace tavrin
