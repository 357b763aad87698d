#pragma once

// Emphasis for help and error texts, used only when the stream they go to is
// a terminal; everywhere else the texts stay plain.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// Whether a stream gets emphasis: only a terminal, and not when NO_COLOR is set to
// a value that is not empty or TERM is "dumb" (a terminal that shows escapes as text).
bool emphasis_wanted(bool on_terminal, const std::optional<std::string>& no_color,
                     const std::optional<std::string>& term);
// The same, with NO_COLOR and TERM read from the environment.
bool emphasis_wanted(bool on_terminal);

class TextStyle {
 public:
  // `on_terminal`: whether emphasis is wanted on the stream (see emphasis_wanted).
  explicit TextStyle(bool on_terminal) : on_terminal_(on_terminal) {}

  std::string heading(std::string_view text) const;  // section titles: bold, underlined
  std::string literal(std::string_view text) const;  // what is typed as shown: bold
  std::string error(std::string_view text) const;    // bold red
  std::string tip(std::string_view text) const;      // bold green

 private:
  std::string wrap(std::string_view start, std::string_view text) const;

  bool on_terminal_;
};

}  // namespace tavrin
