// Runs the built tavrin-cli for help, version and usage errors, none of which
// reaches a server, and checks which stream got what and the exit status.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace tavrin {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Safety net against a hung child only; every run here ends at once.
constexpr auto kRunLimit = std::chrono::seconds(60);

void close_if_open(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Reads both descriptors to their end (EOF, or EIO on a terminal's master side).
void drain(std::array<int, 2> fds, std::array<std::string*, 2> into, pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  while (fds[0] >= 0 || fds[1] >= 0) {
    std::array<pollfd, 2> polls{pollfd{fds[0], POLLIN, 0}, pollfd{fds[1], POLLIN, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 ||
        poll(polls.data(), polls.size(), static_cast<int>(left.count())) <= 0) {
      ADD_FAILURE() << "tavrin-cli did not finish";
      kill(pid, SIGKILL);
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i] < 0 || polls[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i], buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close_if_open(fds[i]);
      }
    }
  }
  close_if_open(fds[0]);
  close_if_open(fds[1]);
}

// Which standard stream is a pseudo-terminal; the others are pipes.
enum class OnTerminal { kNeither, kStandardOutput, kStandardError };

// This process's environment without the variables that turn emphasis off, plus `extra`.
std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    if (variable.rfind("NO_COLOR=", 0) == 0 || variable.rfind("TERM=", 0) == 0) continue;
    variables.push_back(variable);
  }
  variables.insert(variables.end(), extra.begin(), extra.end());
  return variables;
}

// Runs the binary with `argv` (argv[0] included, as the program will see it) and
// `environment` added to this process's own. Standard input is /dev/null.
Outcome run_program(const std::string& path, const std::vector<std::string>& argv,
                    OnTerminal on_terminal = OnTerminal::kNeither,
                    const std::vector<std::string>& environment = {}) {
  const bool stdout_on_terminal = on_terminal == OnTerminal::kStandardOutput;
  const bool stderr_on_terminal = on_terminal == OnTerminal::kStandardError;
  Outcome result;
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int terminal = -1;
  std::string terminal_name;
  if (on_terminal != OnTerminal::kNeither) {
    terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return result;
    terminal_name = ptsname(terminal);
  }
  if (!stderr_on_terminal && pipe2(err, O_CLOEXEC) != 0) return result;
  if (!stdout_on_terminal && pipe2(out, O_CLOEXEC) != 0) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (stdout_on_terminal) {
    posix_spawn_file_actions_addopen(&actions, 1, terminal_name.c_str(), O_RDWR | O_NOCTTY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  }
  if (stderr_on_terminal) {
    posix_spawn_file_actions_addopen(&actions, 2, terminal_name.c_str(), O_RDWR | O_NOCTTY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  }
  std::vector<char*> raw;
  for (const std::string& word : argv) raw.push_back(const_cast<char*>(word.c_str()));
  raw.push_back(nullptr);
  const std::vector<std::string> variables = environment_with(environment);
  std::vector<char*> raw_environment;
  for (const std::string& variable : variables) {
    raw_environment.push_back(const_cast<char*>(variable.c_str()));
  }
  raw_environment.push_back(nullptr);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, path.c_str(), &actions, nullptr, raw.data(), raw_environment.data());
  posix_spawn_file_actions_destroy(&actions);
  close_if_open(out[1]);
  close_if_open(err[1]);
  if (spawned != 0) {
    ADD_FAILURE() << "could not start " << path;
    close_if_open(out[0]);
    close_if_open(err[0]);
    close_if_open(terminal);
    return result;
  }
  drain({stdout_on_terminal ? terminal : out[0], stderr_on_terminal ? terminal : err[0]},
        {&result.out, &result.err}, pid);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

Outcome run_cli(std::vector<std::string> words, OnTerminal on_terminal = OnTerminal::kNeither,
                const std::vector<std::string>& environment = {}) {
  words.insert(words.begin(), TAVRIN_CLI_PATH);
  return run_program(TAVRIN_CLI_PATH, words, on_terminal, environment);
}

TEST(CliUsage, NoArgumentsShowTheHelpOnStandardErrorWithStatusTwo) {
  const Outcome r = run_cli({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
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
  const Case cases[] = {
      {{"--help"}, "Lists and tasks in Tavrin\n\nUsage: tavrin-cli [OPTIONS] <COMMAND>\n"},
      {{"help", "delete"},
       "Delete tasks. This cannot be undone. Asks y/N on a terminal; elsewhere --yes is needed\n\n"
       "Usage: tavrin-cli delete [OPTIONS] <IDS>...\n"},
      {{"-V"}, "tavrin-cli 0.8.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Outcome r = run_cli(c.words);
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
    const Outcome r = run_cli(c.words);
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
  std::filesystem::create_symlink(TAVRIN_CLI_PATH, link);

  const Outcome error = run_program(link.string(), {link.string(), "--token-stdin"});
  const Outcome help = run_program(link.string(), {link.string(), "help", "check"});
  const Outcome version = run_program(link.string(), {link.string(), "-V"});
  std::filesystem::remove_all(folder);

  EXPECT_EQ(error.status, 2);
  EXPECT_EQ(
      error.err.rfind("error: 'todo-tool' requires a subcommand but one was not provided\n", 0), 0u)
      << error.err;
  EXPECT_NE(error.err.find("\nUsage: todo-tool [OPTIONS] <COMMAND>\n"), std::string::npos);
  EXPECT_NE(help.out.find("\nUsage: todo-tool check <IDS>...\n"), std::string::npos) << help.out;
  EXPECT_EQ(version.out, "tavrin-cli 0.8.0\n");
}

TEST(CliUsage, HelpIsEmphasisedOnATerminalAndPlainInAPipe) {
  const Outcome on_terminal = run_cli({"--help"}, OnTerminal::kStandardOutput);
  EXPECT_EQ(on_terminal.status, 0);
  EXPECT_NE(on_terminal.out.find("\x1b[1m\x1b[4mUsage:\x1b[0m"), std::string::npos)
      << on_terminal.out;
  const Outcome piped = run_cli({"--help"});
  EXPECT_EQ(piped.out.find('\x1b'), std::string::npos);
  // Standard error is a pipe in both runs, so an error stays plain even beside a terminal.
  const Outcome error = run_cli({"itmes"}, OnTerminal::kStandardOutput);
  EXPECT_EQ(error.status, 2);
  EXPECT_EQ(error.err.find('\x1b'), std::string::npos);
  EXPECT_NE(error.err.find("  tip: a similar subcommand exists: 'items'\n"), std::string::npos);
}

TEST(CliUsage, EmphasisIsLeftOutWhenNoColorIsSetOrTheTerminalIsDumb) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    bool emphasised;
  };
  const Case cases[] = {
      {"a terminal", {"TERM=xterm-256color"}, true},
      {"NO_COLOR set", {"TERM=xterm-256color", "NO_COLOR=1"}, false},
      {"NO_COLOR empty", {"TERM=xterm-256color", "NO_COLOR="}, true},
      {"a dumb terminal", {"TERM=dumb"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Help on a terminal as standard output, and a usage error on one as standard error.
    const Outcome help = run_cli({"help", "add"}, OnTerminal::kStandardOutput, c.environment);
    const Outcome error = run_cli({"itmes"}, OnTerminal::kStandardError, c.environment);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(error.status, 2);
    EXPECT_EQ(help.out.find("\x1b[1m\x1b[4mUsage:\x1b[0m") != std::string::npos, c.emphasised)
        << help.out;
    EXPECT_EQ(error.err.find("\x1b[1m\x1b[31merror:\x1b[0m") != std::string::npos, c.emphasised)
        << error.err;
    if (!c.emphasised) {
      EXPECT_EQ(help.out.find('\x1b'), std::string::npos);
      EXPECT_EQ(error.err.find('\x1b'), std::string::npos);
      EXPECT_NE(error.err.find("error: unrecognized subcommand 'itmes'"), std::string::npos)
          << error.err;
    }
  }
}

}  // namespace
}  // namespace tavrin
