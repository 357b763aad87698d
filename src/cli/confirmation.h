#pragma once

#include <string_view>

#include "base/result.h"

namespace tavrin {

// True: ask first. False: go ahead without asking. An error: refuse to delete.
Result<bool> decide_confirmation(bool yes, bool standard_input_is_terminal);

// Writes the question with " [y/N] " on standard error and reads one answer.
bool ask_yes_no(std::string_view question);

}  // namespace tavrin
