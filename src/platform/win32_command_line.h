#pragma once

// Windows passes a child one command-line string; the child splits it again.

#include <string>
#include <string_view>

namespace tavrin::platform {

// Appends `argument`, after a blank when `line` is not empty, quoted so that
// CommandLineToArgvW and the C runtime read it back as the same one argument.
void append_quoted_argument(std::wstring& line, std::wstring_view argument);

}  // namespace tavrin::platform
