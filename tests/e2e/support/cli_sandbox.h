#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/cli_result.h"
#include "e2e/support/process_runner.h"
#include "e2e/support/temp_dir.h"
#include "e2e/support/terminal_session.h"

namespace tavrin::e2e {

// The path of the tavrin-cli binary under test.
std::string tavrin_cli_path();

// The command that runs tavrin-cli: its path, or the blank-separated words of
// $TAVRIN_E2E_CLI when set, to test another build of the program with the same
// tests (the Windows one under wine: "/usr/bin/wine <launcher.exe> <tavrin-cli.exe>",
// see tests/e2e/wine/env_launcher.cc).
std::vector<std::string> tavrin_cli_command();
// True when that other build is the Windows one.
bool tavrin_cli_is_windows();
// Whether the program under test was built with the sanitizers, which keep
// their own accounts of memory.
bool tavrin_cli_is_sanitized();
// A path as the program under test names it: under wine, Z: and backslashes.
std::string shown_path(const std::filesystem::path& path);

// One test's private world for running tavrin-cli: a temporary folder that is
// APPDATA (and HOME), and an environment built from scratch, so nothing of the
// machine's own (token files, proxies, host names) leaks into a run.
//
//   CliSandbox sandbox;
//   sandbox.write_token("dev-token");
//   CliResult r = sandbox.run({"--server", server.api_base(), "lists"});
//   EXPECT_EQ(r.status, 0);
//
// The environment holds only: PATH, LANG=C.UTF-8, TMPDIR, the sanitizer
// options when set, APPDATA=<root>/appdata, HOME=<root>/home,
// HOSTNAME=e2e-host; no proxy, XDG or COMPUTERNAME variable.
class CliSandbox {
 public:
  CliSandbox();

  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path appdata() const { return root() / "appdata"; }
  // {APPDATA}/Tavrin/token, the file `login` saves and the commands read.
  std::filesystem::path token_file() const { return appdata() / "Tavrin" / "token"; }

  // Writes the default token file (folders created); returns its path.
  std::filesystem::path write_token(std::string_view token) const;
  // Writes any file under the root (for --token-file); returns its full path.
  std::filesystem::path write_file(const std::filesystem::path& relative,
                                   std::string_view bytes) const;

  // Sets or replaces one variable of the environment the runs get.
  void set_env(const std::string& name, const std::string& value);
  // Removes one (APPDATA too, for the "APPDATA is not set" case).
  void unset_env(const std::string& name);
  std::vector<std::string> environment() const;

  // Runs tavrin-cli with `args` (the program path is added) and waits for it.
  // Standard input is /dev/null unless `options` say otherwise.
  CliResult run(const std::vector<std::string>& args, const RunOptions& options = {}) const;

  // Starts tavrin-cli in the background with standard input /dev/null, for a
  // test that acts on what it shows before it ends (a sign-in address).
  std::unique_ptr<RunningProcess> start(const std::vector<std::string>& args) const;

  // Starts tavrin-cli on a pseudo-terminal (see TerminalSession).
  std::unique_ptr<TerminalSession> run_on_terminal(const std::vector<std::string>& args) const;

 private:
  std::vector<std::string> argv_for(const std::vector<std::string>& args) const;

  TempDir dir_;
  std::map<std::string, std::string> env_;
};

}  // namespace tavrin::e2e
