// Reads arbitrary text as the callback's request line and judges the values
// against an arbitrary expected state.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "account/callback_judgement.h"
#include "morvane/callback_listener.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Before the first line feed: the state this run sent; after it: the request line.
  const std::size_t split = text.find('\n');
  const std::string_view expected_state =
      split == std::string_view::npos ? std::string_view() : text.substr(0, split);
  const std::string_view line = split == std::string_view::npos ? text : text.substr(split + 1);

  const auto callback = morvane::signin::parse_callback_line(line);
  const auto judgement = tavrin::judge_callback(callback, expected_state);
  // Only a callback with no error, a code, and exactly the expected state passes.
  const bool should_pass =
      !callback.error && callback.code && callback.state && *callback.state == expected_state;
  if (judgement.ok() != should_pass) std::abort();
  if (!judgement.ok() && judgement.error().message.empty()) std::abort();
  return 0;
}
