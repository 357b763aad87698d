#include "platform/win32_command_line.h"

namespace tavrin::platform {

void append_quoted_argument(std::wstring& line, std::wstring_view argument) {
  if (!line.empty()) line.push_back(L' ');
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    line.append(argument);
    return;
  }
  line.push_back(L'"');
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there they are doubled, and the
    // quote itself escaped; elsewhere they stand for themselves.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line.push_back(c);
  }
  // Before the closing quote, too, they are doubled.
  line.append(backslashes * 2, L'\\');
  line.push_back(L'"');
}

}  // namespace tavrin::platform
