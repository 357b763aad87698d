#pragma once

#include <string>
#include <vector>

namespace tavrin {

// The whole run: parse the arguments (the first is the program's own path),
// perform the command, print its outcome; returns the exit status. The
// operating system's entry point (main_posix.cc, main_win32.cc) calls it.
int main_program(const std::vector<std::string>& arguments);

}  // namespace tavrin
