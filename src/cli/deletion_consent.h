#pragma once

#include <functional>
#include <string_view>

namespace tavrin {

// Where a deletion's consent comes from: the terminal test of standard input,
// made at the moment of the decision, and the yes/no question.
struct DeletionConsent {
  std::function<bool()> standard_input_is_terminal;
  std::function<bool(std::string_view question)> ask_yes_no;
};

// The real terminal and the question on standard error.
DeletionConsent terminal_consent();

}  // namespace tavrin
