#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/support/cli_result.h"
#include "e2e/support/cli_sandbox.h"

namespace tavrin::e2e {

// `tavrin-cli login` running in the background, so that the test can read the
// sign-in address from standard error and then play the browser's part.
class LoginRun {
 public:
  LoginRun(const CliSandbox& sandbox, const std::vector<std::string>& args);
  ~LoginRun();  // kills the program if it is still running
  LoginRun(const LoginRun&) = delete;
  LoginRun& operator=(const LoginRun&) = delete;

  // The address of the line after "Approve Tavrin CLI in your browser:", once
  // that line is complete; "" and a test failure when it does not come.
  std::string sign_in_address(std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Standard error so far.
  const std::string& err() const { return result_.err; }

  // Waits for the program to end (killed after `limit`, which fails the test).
  CliResult finish(std::chrono::milliseconds limit = std::chrono::seconds(30));

 private:
  void pump(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool finished_ = false;
  CliResult result_;
};

// The sign-in address's query as key and raw (still encoded) value, in order.
std::vector<std::pair<std::string, std::string>> query_pairs(const std::string& address);

}  // namespace tavrin::e2e
