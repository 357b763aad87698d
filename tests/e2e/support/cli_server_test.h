#pragma once

// The fixture of every end-to-end test that runs tavrin-cli against the
// development server: the server on a loopback port and one sandbox.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dev_server.h"
#include "e2e/support/cli_sandbox.h"
#include "json/json_value.h"

namespace tavrin::e2e {

class CliServerTest : public ::testing::Test {
 protected:
  // The token sign_in() gives the server and the sandbox.
  static constexpr const char* kToken = "dev-token";

  void SetUp() override;

  // The server knows kToken and the sandbox's token file holds it.
  void sign_in();

  // `args` after "--server {api base}".
  std::vector<std::string> on_server(std::vector<std::string> args) const;

  // Runs tavrin-cli against the server; standard input is /dev/null, as a
  // script would have it, unless `options` say otherwise.
  CliResult run(std::vector<std::string> args, const RunOptions& options = {}) const;
  // The same on a pseudo-terminal.
  std::unique_ptr<TerminalSession> run_on_terminal(std::vector<std::string> args) const;

  // "METHOD target" of every request the server received, in order.
  std::vector<std::string> requests() const;
  // The requests the server received for `path` (the target up to "?").
  std::vector<dev::RecordedRequest> requests_to(const std::string& path) const;
  // The body of the last request the server received.
  std::string last_body() const;

  dev::DevServer server_;
  CliSandbox sandbox_;
};

// The line tavrin-cli writes on standard error when it fails with `message`.
std::string error_line(const std::string& message);

// The result printed on standard output, read back.
JsonValue printed(const CliResult& result);

}  // namespace tavrin::e2e
