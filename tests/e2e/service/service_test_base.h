#pragma once

// A dev server that knows one token, and a sandbox to run tavrin-cli against it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dev_server.h"
#include "e2e/support/cli_sandbox.h"

namespace tavrin::e2e {

class ServiceE2eTest : public ::testing::Test {
 protected:
  static constexpr const char* kToken = "dev-token";

  void SetUp() override {
    ASSERT_TRUE(server_.start());
    server_.add_token(kToken);
  }

  // `args` after "--server {api base}".
  std::vector<std::string> on_server(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--server", server_.api_base()});
    return args;
  }

  // "METHOD target" of every request the server received, in order.
  std::vector<std::string> requests() const {
    std::vector<std::string> seen;
    for (const auto& request : server_.requests())
      seen.push_back(request.method + " " + request.target);
    return seen;
  }

  static std::string error_line(const std::string& message) {
    return "tavrin-cli: " + message + "\n";
  }

  dev::DevServer server_;
  CliSandbox sandbox_;
};

}  // namespace tavrin::e2e
