#pragma once

// A dev server with one signed-in user and a sandbox to run tavrin-cli
// against it, for the list and task commands' end-to-end tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dev_server.h"
#include "e2e/support/cli_sandbox.h"
#include "json/json_reader.h"

namespace tavrin::e2e {

class ServiceRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start());
    server_.add_token("dev-token");
    sandbox_.write_token("dev-token");
  }

  std::vector<std::string> with_server(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--server", server_.api_base()});
    return args;
  }

  // Runs tavrin-cli with standard input /dev/null, as a script would.
  CliResult run(std::vector<std::string> args) const {
    return sandbox_.run(with_server(std::move(args)));
  }

  std::unique_ptr<TerminalSession> run_on_terminal(std::vector<std::string> args) const {
    return sandbox_.run_on_terminal(with_server(std::move(args)));
  }

  // "METHOD target" of every request the server received, in order.
  std::vector<std::string> requests() const {
    std::vector<std::string> seen;
    for (const auto& request : server_.requests()) {
      seen.push_back(request.method + " " + request.target);
    }
    return seen;
  }

  // The body of the last request the server received.
  std::string last_body() const {
    const auto all = server_.requests();
    return all.empty() ? "(no request)" : all.back().body;
  }

  dev::DevServer server_;
  CliSandbox sandbox_;
};

inline dev::ListSeed list_seed(std::string name) {
  dev::ListSeed seed;
  seed.name = std::move(name);
  return seed;
}

inline dev::TaskSeed task_seed(std::string title, std::optional<std::uint64_t> category = {}) {
  dev::TaskSeed seed;
  seed.title = std::move(title);
  seed.category = category;
  return seed;
}

// The result printed on standard output, read back.
inline JsonValue printed(const CliResult& result) {
  EXPECT_TRUE(result.out.ends_with("\n")) << result.out;
  return parse_json(result.out).value_or(JsonValue("(not JSON) " + result.out));
}

inline std::string error_line(const std::string& message) {
  return "tavrin-cli: " + message + "\n";
}

}  // namespace tavrin::e2e
