#include "main/output.h"

#include <string>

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
  if (auto failure = platform::write_standard_error("tavrin-cli: " + error.message + "\n")) {
    return report_output_failure("stderr", *failure);
  }
  return kExitFailure;
}

}  // namespace tavrin
