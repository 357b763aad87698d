#pragma once

// Emphasis for help and error texts, used only when the stream they go to is
// a terminal; everywhere else the texts stay plain.

#include <string>
#include <string_view>

namespace tavrin {

class TextStyle {
 public:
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
