#include "main/output.h"

#include <string>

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

int print_result(const JsonValue& value) {
  std::string text = write_pretty_json(value);
  text.push_back('\n');
  if (auto error = platform::write_standard_output(text)) {
    return report_output_failure("stdout", *error);
  }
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
