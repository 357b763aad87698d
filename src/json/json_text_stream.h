#pragma once

#include <cstddef>
#include <string_view>

namespace tavrin {

// A RapidJSON input stream over a text that is not null-terminated and may hold
// NUL bytes; at the end it answers '\0' as RapidJSON expects, and the caller
// checks that the whole text was read.
class JsonTextStream {
 public:
  using Ch = char;

  explicit JsonTextStream(std::string_view text)
      : begin_(text.data()), at_(text.data()), end_(text.data() + text.size()) {}

  Ch Peek() const { return at_ == end_ ? '\0' : *at_; }
  Ch Take() { return at_ == end_ ? '\0' : *at_++; }
  std::size_t Tell() const { return static_cast<std::size_t>(at_ - begin_); }

  // Writing is never asked of an input stream.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

 private:
  const char* begin_;
  const char* at_;
  const char* end_;
};

}  // namespace tavrin
