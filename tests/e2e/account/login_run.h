#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/support/cli_result.h"
#include "e2e/support/cli_sandbox.h"

namespace tavrin::e2e {

// `tavrin-cli login` running in the background, so that the test can read the
// sign-in address from standard error and then play the browser's part.
class LoginRun {
 public:
  LoginRun(const CliSandbox& sandbox, const std::vector<std::string>& args);

  // The address of the line after "Approve Tavrin CLI in your browser:", once
  // that line is complete; "" and a test failure when it does not come.
  std::string sign_in_address(std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Waits for the program to end (killed after `limit`, which fails the test).
  CliResult finish(std::chrono::milliseconds limit = std::chrono::seconds(30));

 private:
  std::unique_ptr<RunningProcess> process_;
};

// The sign-in address's query as key and raw (still encoded) value, in order.
std::vector<std::pair<std::string, std::string>> query_pairs(const std::string& address);

}  // namespace tavrin::e2e
