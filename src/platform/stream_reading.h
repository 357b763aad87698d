#pragma once

// The read loops that files and standard input share on every system. Each
// takes `read_some(char* buffer, std::size_t size)`, which returns how many
// bytes came (0 at the end) as a Result<std::size_t, OsError>.

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace tavrin::platform {

// Reads to the end, or until more than `limit` bytes have come.
template <class ReadSome>
Result<std::string, OsError> read_up_to(std::size_t limit, ReadSome read_some) {
  std::string content;
  char buffer[16384];
  while (content.size() <= limit) {
    const std::size_t wanted = std::min(sizeof buffer, limit + 1 - content.size());
    auto got = read_some(buffer, wanted);
    if (!got) return std::move(got).error();
    if (*got == 0) break;
    content.append(buffer, *got);
  }
  return content;
}

// Reads one line, line feed included; empty at the end. One byte at a time, so
// nothing past the line is taken from the input.
template <class ReadSome>
Result<std::string, OsError> read_line_byte_by_byte(ReadSome read_some) {
  std::string line;
  for (;;) {
    char c = 0;
    auto got = read_some(&c, 1);
    if (!got) return std::move(got).error();
    if (*got == 0) break;
    line.push_back(c);
    if (c == '\n') break;
  }
  return line;
}

}  // namespace tavrin::platform
