/*
 * Pins the exact help and version text that parse_command_line returns, along with the stream and
 * status of each exit. Each request goes through exit_of, which puts a program name in front and
 * expects the parse to stop with a CommandLineExit instead of a command. The expected texts fix
 * column widths, wrapping, default and possible-value notes, and argument order, so changing a
 * grammar row's help or order shows up here. Other cases cover where help and version may appear
 * among other words, the started file name in usage lines, and emphasis chosen per stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/program_version.h"

namespace tavrin {
namespace {

// The version is written in CMake's project() alone.
const std::string kVersionLine = "tavrin-cli " + std::string(kProgramVersion) + "\n";

// Takes the words by value so it can insert the program name in front. A parse that succeeds
// records a failure and returns a default exit, whose empty text then fails the caller's
// comparison.
CommandLineExit exit_of(std::vector<std::string> words, TerminalStreams terminals = {}) {
  words.insert(words.begin(), "tavrin-cli");
  // A default TerminalStreams has both flags false, so the help comes out without escape codes.
  auto outcome = parse_command_line(words, terminals);
  EXPECT_FALSE(outcome.ok());
  if (!outcome) return outcome.error();
  return {};
}

TEST(Help, VersionPrintsNameAndVersion) {
  // Both spellings print to standard output and exit with status 0.
  for (const char* word : {"-V", "--version"}) {
    SCOPED_TRACE(word);
    const CommandLineExit exit = exit_of({word});
    EXPECT_EQ(exit.text, kVersionLine);
    EXPECT_FALSE(exit.to_standard_error);
    EXPECT_EQ(exit.status, 0);
  }
}

// Long descriptions wrap with continuation lines indented under the description column. Default
// and possible-value notes go on their own bracketed lines.
constexpr const char* kTopLevelHelp =
    "Lists and tasks in Tavrin\n"
    "\n"
    "Usage: tavrin-cli [OPTIONS] <COMMAND>\n"
    "\n"
    "Commands:\n"
    "  login        Sign in with your Morvane account in the browser and save the token\n"
    "  logout       Revoke the saved token and delete it\n"
    "  whoami       Show the account the token belongs to\n"
    "  lists        Every list you can reach, nested ones with their parent\n"
    "  create-list  Make a list, at the top level or nested in another\n"
    "  rename-list  Give a list a new name\n"
    "  delete-list  Delete a list. Its tasks are kept and lose their list; lists nested in it move "
    "to the\n"
    "               top level. Asks y/N on a terminal; elsewhere --yes is needed\n"
    "  items        Tasks: without --list, the home view the app shows\n"
    "  item         One task, with its notes, reminders and attachments\n"
    "  add          Add a task and print it with its new id\n"
    "  edit         Change a task. Only the fields given are sent\n"
    "  check        Check tasks off\n"
    "  uncheck      Mark checked-off tasks as not done\n"
    "  delete       Delete tasks. This cannot be undone. Asks y/N on a terminal; elsewhere --yes "
    "is\n"
    "               needed\n"
    "  help         Print this message or the help of the given subcommand(s)\n"
    "\n"
    "Options:\n"
    "      --server <SERVER>    The API: https, or http on a loopback address for a development "
    "server\n"
    "                           [default: https://tavrin.morvane.com/api]\n"
    "      --token-file <FILE>  Read the token from FILE instead of the one `login` saved\n"
    "      --token-stdin        Read the token from standard input instead of the one `login` "
    "saved\n"
    "      --scheme <SCHEME>    How the token is sent: `bearer` for the one `login` saves, `token` "
    "for a\n"
    "                           personal access token from the List account page [default: "
    "bearer]\n"
    "                           [possible values: bearer, token]\n"
    "  -h, --help               Print help\n"
    "  -V, --version            Print version\n";

// The required --title is written into the usage line, and every other option folds into
// [OPTIONS]. Options without help text leave the description column empty.
constexpr const char* kAddHelp =
    "Add a task and print it with its new id\n"
    "\n"
    "Usage: tavrin-cli add [OPTIONS] --title <TITLE>\n"
    "\n"
    "Options:\n"
    "      --title <TITLE>\n"
    "      --list <LIST>\n"
    "      --notes <NOTES>\n"
    "      --priority <PRIORITY>  [possible values: low, medium, high]\n"
    "      --due <DUE>            YYYY-MM-DD\n"
    "      --time <TIME>          HH:MM, with --due\n"
    "      --estimate <ESTIMATE>  How long it takes, in minutes\n"
    "  -h, --help                 Print help\n";

constexpr const char* kDeleteHelp =
    "Delete tasks. This cannot be undone. Asks y/N on a terminal; elsewhere --yes is needed\n"
    "\n"
    "Usage: tavrin-cli delete [OPTIONS] <IDS>...\n"
    "\n"
    "Arguments:\n"
    "  <IDS>...\n"
    "\n"
    "Options:\n"
    "      --yes\n"
    "  -h, --help  Print help\n";

TEST(Help, ShowsTheProgramsHelpOnStandardOutputWithStatusZero) {
  // Program help wins wherever it appears: after an option and its value, clustered as -hV, before
  // a command word, and as help followed by --.
  const std::vector<std::vector<std::string>> requests = {
      {"--help"},          {"-h"},         {"help"}, {"--server", "x", "--help"}, {"-hV"},
      {"--help", "lists"}, {"help", "--"},
  };
  for (const auto& words : requests) {
    SCOPED_TRACE(testing::PrintToString(words));
    const CommandLineExit exit = exit_of(words);
    EXPECT_EQ(exit.text, kTopLevelHelp);
    EXPECT_FALSE(exit.to_standard_error);
    EXPECT_EQ(exit.status, 0);
  }
}

TEST(Help, NoArgumentsAtAllShowTheHelpOnStandardErrorWithStatusTwo) {
  // With no word at all, the help is an error exit: it goes to standard error with status 2.
  const CommandLineExit exit = exit_of({});
  EXPECT_EQ(exit.text, kTopLevelHelp);
  EXPECT_TRUE(exit.to_standard_error);
  EXPECT_EQ(exit.status, 2);
}

TEST(Help, ShowsACommandsHelpForEachWayOfAskingForIt) {
  struct Case {
    std::vector<std::string> words;
    const char* expected;
  };
  const Case cases[] = {
      {{"add", "--help"}, kAddHelp},
      {{"add", "-h"}, kAddHelp},
      {{"help", "add"}, kAddHelp},
      {{"--token-stdin", "help", "add"}, kAddHelp},
      {{"add", "--title", "Milk", "--help"}, kAddHelp},
      // Help is met before the missing --title would be noticed, and before what follows.
      {{"add", "--help", "--bogus"}, kAddHelp},
      {{"delete", "5", "-h"}, kDeleteHelp},
      {{"help", "delete"}, kDeleteHelp},
      {{"help", "--", "delete"}, kDeleteHelp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const CommandLineExit exit = exit_of(c.words);
    EXPECT_EQ(exit.text, c.expected);
    EXPECT_FALSE(exit.to_standard_error);
    EXPECT_EQ(exit.status, 0);
  }
}

TEST(Help, EveryCommandsHelpNamesItsArgumentsInDefinitionOrder) {
  // The usage line keeps definition order rather than putting positionals last, so <LIST> follows
  // --name.
  const CommandLineExit rename = exit_of({"help", "rename-list"});
  EXPECT_EQ(rename.text,
            "Give a list a new name\n"
            "\n"
            "Usage: tavrin-cli rename-list --name <NAME> <LIST>\n"
            "\n"
            "Arguments:\n"
            "  <LIST>\n"
            "\n"
            "Options:\n"
            "      --name <NAME>\n"
            "  -h, --help         Print help\n");
  const CommandLineExit help = exit_of({"help", "help"});
  EXPECT_EQ(help.text,
            "Print this message or the help of the given subcommand(s)\n"
            "\n"
            "Usage: tavrin-cli help [COMMAND]\n"
            "\n"
            "Arguments:\n"
            "  [COMMAND]   The command whose help to print\n"
            "\n"
            "Options:\n"
            "  -h, --help  Print help\n");
  const std::string edit = exit_of({"edit", "--help"}).text;
  // Each entry is searched from the previous match's position, so the test checks the order of the
  // edit help without fixing its whole text.
  const char* order[] = {"<ID>",      "--title <TITLE>", "--notes <NOTES>", "--list <LIST>",
                         "--no-list", "--priority",      "--due <DUE>",     "--no-due",
                         "--time",    "--no-time",       "--estimate",      "--no-estimate",
                         "-h, --help"};
  std::size_t from = 0;
  for (const char* entry : order) {
    SCOPED_TRACE(entry);
    const std::size_t at = edit.find(entry, from);
    ASSERT_NE(at, std::string::npos) << edit;
    from = at;
  }
}

TEST(Help, UsesTheFileNameItWasStartedAsInUsageLines) {
  // The usage line uses the last path component of the first word, keeping its .exe.
  auto outcome = parse_command_line({"C:/Tools/tavrin-cli.exe", "help", "item"}, {});
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().text,
            "One task, with its notes, reminders and attachments\n"
            "\n"
            "Usage: tavrin-cli.exe item <ID>\n"
            "\n"
            "Arguments:\n"
            "  <ID>\n"
            "\n"
            "Options:\n"
            "  -h, --help  Print help\n");
  // The version names the program itself, whatever the file is called.
  auto version = parse_command_line({"/tmp/todo", "--version"}, {});
  ASSERT_FALSE(version.ok());
  EXPECT_EQ(version.error().text, kVersionLine);
}

TEST(Help, CarriesEmphasisOnlyWhenItsStreamIsATerminal) {
  // {true, false} marks only standard output as a terminal. Headings get bold and underline,
  // command and option names get bold, and each style ends with a reset code.
  const std::string styled = exit_of({"--help"}, TerminalStreams{true, false}).text;
  EXPECT_NE(styled.find("\x1b[1m\x1b[4mCommands:\x1b[0m"), std::string::npos) << styled;
  EXPECT_NE(styled.find("\x1b[1mcreate-list\x1b[0m  Make a list"), std::string::npos);
  EXPECT_NE(styled.find("\x1b[1m--server\x1b[0m <SERVER>    The API"), std::string::npos);
  // Help written to standard error follows standard error's terminal test.
  EXPECT_EQ(exit_of({}, TerminalStreams{true, false}).text, kTopLevelHelp);
  EXPECT_NE(exit_of({}, TerminalStreams{false, true}).text.find('\x1b'), std::string::npos);
  // Help on standard output stays plain when only standard error is a terminal.
  EXPECT_EQ(exit_of({"--help"}, TerminalStreams{false, true}).text, kTopLevelHelp);
}

TEST(Help, VersionIsOnlyAProgramOption) {
  // -V wins over -h in the same cluster and also works before a command word. After a command word
  // it is an unexpected argument with status 2.
  EXPECT_EQ(exit_of({"-Vh"}).text, kVersionLine);
  EXPECT_EQ(exit_of({"--token-stdin", "-V", "lists"}).text, kVersionLine);
  const CommandLineExit late = exit_of({"add", "--version"});
  EXPECT_EQ(late.status, 2);
  // rfind from position 0 checks that the text begins with this error line.
  EXPECT_EQ(late.text.rfind("error: unexpected argument '--version' found\n", 0), 0u) << late.text;
}

}  // namespace
}  // namespace tavrin
