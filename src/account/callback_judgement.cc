#include "account/callback_judgement.h"

#include <cstddef>

namespace tavrin {

bool equal_in_constant_time(std::string_view a, std::string_view b) {
  // The length is no secret: every state has the same one.
  if (a.size() != b.size()) return false;
  // Every byte is looked at; volatile keeps the compiler from stopping early.
  volatile unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

Status judge_callback(const morvane::signin::CallbackResult& callback,
                      std::string_view expected_state) {
  if (callback.error) return CliError("sign-in stopped: " + *callback.error);
  if (!callback.state || !equal_in_constant_time(*callback.state, expected_state)) {
    return CliError("that sign-in did not match the one this command started");
  }
  if (!callback.code) return CliError("the browser came back without a code");
  return ok_status();
}

}  // namespace tavrin
