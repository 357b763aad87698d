#pragma once

#include <ostream>
#include <string>

namespace tavrin::e2e {

// What one run of a program left behind.
struct CliResult {
  int status = -1;         // exit status; -1 when a signal ended the run
  int signal = 0;          // the signal that ended the run, or 0
  bool timed_out = false;  // killed by the harness's safety limit
  std::string out{};       // everything written on standard output
  std::string
      err{};  // everything written on standard error (on a terminal: all the terminal showed)
};

// Status, standard output and standard error, for failure messages:
// EXPECT_EQ(result.status, 0) << result;
std::ostream& operator<<(std::ostream& out, const CliResult& result);

}  // namespace tavrin::e2e
