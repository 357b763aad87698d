// Runs the built tavrin-cli for help, version and usage errors, none of which
// reaches a server, and checks which stream got what and the exit status.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/program_version.h"
#include "e2e/support/cli_sandbox.h"
#include "e2e/support/process_runner.h"

// The POSIX environment of this test process, read by environment_with to build each child's
// environment.
extern char** environ;

namespace tavrin::e2e {
namespace {

// Expected output of the version flag: the name tavrin-cli, the compiled-in version string and a
// newline, so the expectation follows kProgramVersion.
const std::string kVersionLine = "tavrin-cli " + std::string(kProgramVersion) + "\n";

// Which standard stream is a pseudo-terminal; the others are pipes.
enum class OnTerminal { kNeither, kStandardOutput, kStandardError };

// This process's environment without the variables that turn emphasis off, plus `extra`.
std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
  std::vector<std::string> variables;
  // Walks the null-terminated environ array, copying every entry except those dropped below.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    // rfind(prefix, 0) == 0 is a prefix test. Dropping the inherited NO_COLOR and TERM makes
    // emphasis depend only on what a test passes in `extra`, so the shell that runs the tests
    // cannot change the outcome.
    if (variable.rfind("NO_COLOR=", 0) == 0 || variable.rfind("TERM=", 0) == 0) continue;
    variables.push_back(variable);
  }
  // The extra entries come after the filtered ones, so a TERM or NO_COLOR given by a test is the
  // only one the child sees.
  variables.insert(variables.end(), extra.begin(), extra.end());
  return variables;
}

// Runs the binary at argv[0] (as the program will see it) with `environment`
// added to this process's own. Standard input is /dev/null.
CliResult run_program(const std::vector<std::string>& argv,
                      OnTerminal on_terminal = OnTerminal::kNeither,
                      const std::vector<std::string>& environment = {}) {
  // Only the stream named by on_terminal gets a pseudo-terminal; kNeither leaves both standard
  // output and standard error on pipes.
  return run_process(argv, environment_with(environment),
                     {.stdout_on_terminal = on_terminal == OnTerminal::kStandardOutput,
                      .stderr_on_terminal = on_terminal == OnTerminal::kStandardError});
}

CliResult run_cli(std::vector<std::string> words, OnTerminal on_terminal = OnTerminal::kNeither,
                  const std::vector<std::string>& environment = {}) {
  // Puts the built binary's path in front as argv[0], so usage lines name tavrin-cli; tests that
  // need another argv[0] call run_program directly.
  words.insert(words.begin(), tavrin_cli_path());
  return run_program(words, on_terminal, environment);
}

// With no command word the help counts as an error: it goes to standard error with status 2,
// unlike --help, which exits 0.
TEST(CliUsage, NoArgumentsShowTheHelpOnStandardErrorWithStatusTwo) {
  const CliResult r = run_cli({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // rfind(text, 0) == 0 checks that standard error starts with the text.
  EXPECT_EQ(r.err.rfind("Lists and tasks in Tavrin\n\nUsage: tavrin-cli [OPTIONS] <COMMAND>\n", 0),
            0u)
      << r.err;
  EXPECT_NE(r.err.find("  -V, --version            Print version\n"), std::string::npos);
}

TEST(CliUsage, HelpAndVersionGoToStandardOutputWithStatusZero) {
  struct Case {
    std::vector<std::string> words;
    std::string starts_with;
  };
  // Help for the program, help for one subcommand and the short version flag all succeed the same
  // way: text on standard output, nothing on standard error.
  const Case cases[] = {
      {{"--help"}, "Lists and tasks in Tavrin\n\nUsage: tavrin-cli [OPTIONS] <COMMAND>\n"},
      {{"help", "delete"},
       "Delete tasks. This cannot be undone. Asks y/N on a terminal; elsewhere --yes is needed\n\n"
       "Usage: tavrin-cli delete [OPTIONS] <IDS>...\n"},
      {{"-V"}, kVersionLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const CliResult r = run_cli(c.words);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind(c.starts_with, 0), 0u) << r.out;
  }
}

TEST(CliUsage, UsageErrorsGoToStandardErrorWithStatusTwoAndNothingRuns) {
  struct Case {
    std::vector<std::string> words;
    std::string err;
  };
  // Every case fails while the arguments are parsed, so status 2 and empty standard output show
  // that no command ran. "caf\xe9" holds a lone 0xE9 byte, which is not valid UTF-8. The --server
  // case never contacts its address, because the option is refused before any request.
  const Case cases[] = {
      {{"items", "--open", "--done"},
       "error: the argument '--done' cannot be used with '--open'\n\n"
       "Usage: tavrin-cli items [OPTIONS]\n\nFor more information, try '--help'.\n"},
      {{"add", "--title", "caf\xe9"},
       "error: invalid UTF-8 was detected in one or more arguments\n\n"
       "Usage: tavrin-cli add [OPTIONS] --title <TITLE>\n\nFor more information, try '--help'.\n"},
      // A program option after the command word is refused before any request is tried.
      {{"lists", "--server", "http://127.0.0.1:9/api"},
       "error: unexpected argument '--server' found\n\n"
       "  tip: '--server' is an option of the program itself; give it before the command word\n\n"
       "Usage: tavrin-cli lists\n\nFor more information, try '--help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const CliResult r = run_cli(c.words);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(CliUsage, UsageLinesNameTheLinkTheProgramWasStartedThrough) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavrin-cli-usage-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path link = folder / "todo-tool";
  std::filesystem::create_symlink(tavrin_cli_path(), link);

  const CliResult error = run_program({link.string(), "--token-stdin"});
  const CliResult help = run_program({link.string(), "help", "check"});
  const CliResult version = run_program({link.string(), "-V"});
  // All three runs finish and the folder is removed before any check, so removal does not depend
  // on the results.
  std::filesystem::remove_all(folder);

  EXPECT_EQ(error.status, 2);
  EXPECT_EQ(
      error.err.rfind("error: 'todo-tool' requires a subcommand but one was not provided\n", 0), 0u)
      << error.err;
  EXPECT_NE(error.err.find("\nUsage: todo-tool [OPTIONS] <COMMAND>\n"), std::string::npos);
  EXPECT_NE(help.out.find("\nUsage: todo-tool check <IDS>...\n"), std::string::npos) << help.out;
  // Usage text follows the link's name, but the version line still says tavrin-cli.
  EXPECT_EQ(version.out, kVersionLine);
}

TEST(CliUsage, HelpIsEmphasisedOnATerminalAndPlainInAPipe) {
  // No TERM is given here and environment_with has removed the inherited one, yet help on a
  // terminal is still emphasised.
  const CliResult on_terminal = run_cli({"--help"}, OnTerminal::kStandardOutput);
  EXPECT_EQ(on_terminal.status, 0);
  EXPECT_NE(on_terminal.out.find("\x1b[1m\x1b[4mUsage:\x1b[0m"), std::string::npos)
      << on_terminal.out;
  const CliResult piped = run_cli({"--help"});
  EXPECT_EQ(piped.out.find('\x1b'), std::string::npos);
  // Standard error is a pipe in both runs, so an error stays plain even beside a terminal.
  const CliResult error = run_cli({"itmes"}, OnTerminal::kStandardOutput);
  EXPECT_EQ(error.status, 2);
  EXPECT_EQ(error.err.find('\x1b'), std::string::npos);
  // The misspelt "itmes" also draws a suggestion of the nearest subcommand name.
  EXPECT_NE(error.err.find("  tip: a similar subcommand exists: 'items'\n"), std::string::npos);
}

TEST(CliUsage, EmphasisIsLeftOutWhenNoColorIsSetOrTheTerminalIsDumb) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    bool emphasised;
  };
  // Each case sets TERM itself, since the inherited one is stripped. A non-empty NO_COLOR or
  // TERM=dumb turns emphasis off; an empty NO_COLOR leaves it on.
  const Case cases[] = {
      {"a terminal", {"TERM=xterm-256color"}, true},
      {"NO_COLOR set", {"TERM=xterm-256color", "NO_COLOR=1"}, false},
      {"NO_COLOR empty", {"TERM=xterm-256color", "NO_COLOR="}, true},
      {"a dumb terminal", {"TERM=dumb"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Help on a terminal as standard output, and a usage error on one as standard error.
    const CliResult help = run_cli({"help", "add"}, OnTerminal::kStandardOutput, c.environment);
    // The usage error runs with standard error as the terminal, so its emphasis is judged beside
    // that of the help on standard output.
    const CliResult error = run_cli({"itmes"}, OnTerminal::kStandardError, c.environment);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(error.status, 2);
    EXPECT_EQ(help.out.find("\x1b[1m\x1b[4mUsage:\x1b[0m") != std::string::npos, c.emphasised)
        << help.out;
    EXPECT_EQ(error.err.find("\x1b[1m\x1b[31merror:\x1b[0m") != std::string::npos, c.emphasised)
        << error.err;
    // Without emphasis, no escape byte may appear anywhere, and the plain error text must still be
    // there.
    if (!c.emphasised) {
      EXPECT_EQ(help.out.find('\x1b'), std::string::npos);
      EXPECT_EQ(error.err.find('\x1b'), std::string::npos);
      EXPECT_NE(error.err.find("error: unrecognized subcommand 'itmes'"), std::string::npos)
          << error.err;
    }
  }
}

}  // namespace
}  // namespace tavrin::e2e
