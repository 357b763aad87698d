#include "main/output.h"

#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "json/json_writer.h"
#include "platform/platform.h"

namespace tavrin {
namespace {

int report_output_failure(const char* stream, const platform::OsError& error) {
  // If standard error is gone too there is nobody left to tell.
  (void)platform::write_standard_error(std::string("failed printing to ") + stream + ": " +
                                       error.text + "\n");
  return kExitOutputFailed;
}

}  // namespace

int print_result(const PrintableJson& value) {
  // Written in pieces: a large answer's pretty text need not be held whole.
  std::optional<platform::OsError> error;
  const bool written = write_pretty_json(value, "\n", [&error](std::string_view piece) {
    error = platform::write_standard_output(piece);
    return !error;
  });
  if (!written) return report_output_failure("stdout", *error);
  return kExitSuccess;
}

int print_error(const CliError& error) {
  // Messages carry text from the service and the browser; none of it may steer the terminal.
  const std::string message = replace_control_characters(error.message, LineFeedAndTab::kKeep);
  if (auto failure = platform::write_standard_error("tavrin-cli: " + message + "\n")) {
    return report_output_failure("stderr", *failure);
  }
  return kExitFailure;
}

}  // namespace tavrin
