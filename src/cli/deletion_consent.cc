/*
 * Binds the consent hooks to the platform's terminal test and the question on standard error; the
 * test runs anew at each call.
 */
#include "cli/deletion_consent.h"

#include "cli/confirmation.h"
#include "platform/platform.h"

namespace tavrin {

DeletionConsent terminal_consent() {
  return DeletionConsent{
      .standard_input_is_terminal = [] { return platform::standard_input_is_terminal(); },
      .ask_yes_no = [](std::string_view question) { return ask_yes_no(question); },
  };
}

}  // namespace tavrin
