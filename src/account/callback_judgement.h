#pragma once

#include <string_view>

#include "base/result.h"
#include "morvane/callback_listener.h"

namespace tavrin {

// Accepts the browser's callback only when it carries no error, the state this
// run sent, and a code.
Status judge_callback(const morvane::signin::CallbackResult& callback,
                      std::string_view expected_state);

// Compares without stopping at the first differing byte, so the time taken
// tells nothing about how much of a guess was right.
bool equal_in_constant_time(std::string_view a, std::string_view b);

}  // namespace tavrin
