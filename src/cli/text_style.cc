#include "cli/text_style.h"

namespace tavrin {

std::string TextStyle::wrap(std::string_view start, std::string_view text) const {
  if (!on_terminal_ || text.empty()) return std::string(text);
  return std::string(start) + std::string(text) + "\x1b[0m";
}

std::string TextStyle::heading(std::string_view text) const { return wrap("\x1b[1m\x1b[4m", text); }

std::string TextStyle::literal(std::string_view text) const { return wrap("\x1b[1m", text); }

std::string TextStyle::error(std::string_view text) const { return wrap("\x1b[1m\x1b[31m", text); }

std::string TextStyle::tip(std::string_view text) const { return wrap("\x1b[1m\x1b[32m", text); }

}  // namespace tavrin
