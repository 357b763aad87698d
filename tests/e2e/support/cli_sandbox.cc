/*
 * Builds the isolated setting the CLI runs in: a sandbox directory with its own home and APPDATA,
 * a small fixed environment map, and files such as the saved token written under the sandbox root.
 * run, start and run_on_terminal all form argv from tavrin_cli_command plus the arguments and pass
 * the same environment list. A variable set with set_env therefore applies to every later run
 * until it is unset. When the command ends in .exe, Wine settings are added and paths are shown in
 * Windows form.
 */
#include "e2e/support/cli_sandbox.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <system_error>

namespace tavrin::e2e {
namespace {

// Copied only when the variable is set in the test process's own environment.
void copy_from_own_environment(std::map<std::string, std::string>& env, const char* name) {
  if (const char* value = std::getenv(name)) env[name] = value;
}

}  // namespace

std::string tavrin_cli_path() { return TAVRIN_CLI_PATH; }

// TAVRIN_E2E_CLI, when set and not empty, replaces the built path. It is split on whitespace, so
// it can name a launcher followed by the program; quoting is not understood.
std::vector<std::string> tavrin_cli_command() {
  const char* command = std::getenv("TAVRIN_E2E_CLI");
  if (command == nullptr || *command == '\0') return {tavrin_cli_path()};
  std::vector<std::string> words;
  std::istringstream split(command);
  for (std::string word; split >> word;) words.push_back(word);
  return words;
}

bool tavrin_cli_is_windows() {
  const std::vector<std::string> command = tavrin_cli_command();
  // Only the last word is judged, so a launcher placed before an .exe still counts as Windows.
  return command.back().ends_with(".exe");
}

bool tavrin_cli_is_sanitized() { return TAVRIN_CLI_SANITIZED != 0; }

// Example: /tmp/x/token becomes Z:\tmp\x\token under Wine, while a relative path only has its
// slashes swapped.
std::string shown_path(const std::filesystem::path& path) {
  if (!tavrin_cli_is_windows()) return path.string();
  std::string shown = path.string();
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return path.is_absolute() ? "Z:" + shown : shown;
}

// Directory errors are ignored through the error_code overload. HOME and APPDATA point into the
// sandbox, so the CLI's files stay there.
CliSandbox::CliSandbox() {
  std::error_code error;
  std::filesystem::create_directories(appdata(), error);
  std::filesystem::create_directories(root() / "home", error);
  env_["PATH"] = "/usr/local/bin:/usr/bin:/bin";
  env_["LANG"] = "C.UTF-8";
  env_["APPDATA"] = appdata().string();
  env_["HOME"] = (root() / "home").string();
  env_["HOSTNAME"] = "e2e-host";
  // Passes through the temporary directory and the sanitizer options, so sanitized builds behave
  // as configured.
  for (const char* name : {"TMPDIR", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    copy_from_own_environment(env_, name);
  }
  if (tavrin_cli_is_windows()) {
    // The same directory, in the form the Windows program sees it.
    env_["APPDATA"] = shown_path(appdata());
    copy_from_own_environment(env_, "WINEPREFIX");
    env_["WINEDEBUG"] = "-all";
    // No test may open a real browser: wine's hand-over to Linux is switched off.
    env_["WINEDLLOVERRIDES"] = "winebrowser.exe=d";
  }
}

std::filesystem::path CliSandbox::write_token(std::string_view token) const {
  // token_file() is made relative to root() before it is handed to dir_, which write_file also
  // calls with a relative path.
  return dir_.write_file(std::filesystem::relative(token_file(), root()), token);
}

std::filesystem::path CliSandbox::write_file(const std::filesystem::path& relative,
                                             std::string_view bytes) const {
  return dir_.write_file(relative, bytes);
}

void CliSandbox::set_env(const std::string& name, const std::string& value) { env_[name] = value; }

void CliSandbox::unset_env(const std::string& name) { env_.erase(name); }

std::vector<std::string> CliSandbox::environment() const {
  std::vector<std::string> entries;
  // env_ is a std::map, so entries come out sorted by name.
  for (const auto& [name, value] : env_) entries.push_back(name + "=" + value);
  // Wine puts values of its own in place of some; the launcher puts these back.
  if (tavrin_cli_is_windows()) {
    // Each value is added a second time under the TAVRIN_E2E_ENV_ prefix.
    for (const auto& [name, value] : env_)
      entries.push_back("TAVRIN_E2E_ENV_" + name + "=" + value);
  }
  return entries;
}

std::vector<std::string> CliSandbox::argv_for(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = tavrin_cli_command();
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// Runs to completion with the given options, while start returns the process still running and
// run_on_terminal gives it a terminal.
CliResult CliSandbox::run(const std::vector<std::string>& args, const RunOptions& options) const {
  return run_process(argv_for(args), environment(), options);
}

std::unique_ptr<RunningProcess> CliSandbox::start(const std::vector<std::string>& args) const {
  return std::make_unique<RunningProcess>(argv_for(args), environment());
}

std::unique_ptr<TerminalSession> CliSandbox::run_on_terminal(
    const std::vector<std::string>& args) const {
  return std::make_unique<TerminalSession>(argv_for(args), environment());
}

}  // namespace tavrin::e2e
