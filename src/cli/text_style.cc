/*
 * Decides from the terminal flag, NO_COLOR and TERM whether a stream gets emphasis, and wraps text
 * in escape sequences when it does. TextStyle fixes that decision at construction, and every style
 * method goes through wrap.
 */
#include "cli/text_style.h"

#include "platform/platform.h"

namespace tavrin {

bool emphasis_wanted(bool on_terminal, const std::optional<std::string>& no_color,
                     const std::optional<std::string>& term) {
  if (!on_terminal) return false;
  // A NO_COLOR that is set but empty does not turn emphasis off.
  if (no_color && !no_color->empty()) return false;
  return !(term && *term == "dumb");
}

bool emphasis_wanted(bool on_terminal) {
  return emphasis_wanted(on_terminal, platform::environment_variable("NO_COLOR"),
                         platform::environment_variable("TERM"));
}

std::string TextStyle::wrap(std::string_view start, std::string_view text) const {
  // Empty text stays empty, so no bare start and reset sequences are written.
  if (!on_terminal_ || text.empty()) return std::string(text);
  return std::string(start) + std::string(text) + "\x1b[0m";
}

std::string TextStyle::heading(std::string_view text) const { return wrap("\x1b[1m\x1b[4m", text); }

std::string TextStyle::literal(std::string_view text) const { return wrap("\x1b[1m", text); }

std::string TextStyle::error(std::string_view text) const { return wrap("\x1b[1m\x1b[31m", text); }

std::string TextStyle::tip(std::string_view text) const { return wrap("\x1b[1m\x1b[32m", text); }

}  // namespace tavrin
