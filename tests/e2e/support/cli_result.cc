/*
 * Formats a run for assertion messages: the status, the signal and timeout only when present, then
 * both output streams under headings.
 */
#include "e2e/support/cli_result.h"

namespace tavrin::e2e {

std::ostream& operator<<(std::ostream& out, const CliResult& result) {
  out << "{status " << result.status;
  if (result.signal != 0) out << ", signal " << result.signal;
  if (result.timed_out) out << ", timed out";
  return out << "}\n--- stdout ---\n" << result.out << "\n--- stderr ---\n" << result.err << "\n";
}

}  // namespace tavrin::e2e
