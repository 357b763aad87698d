/*
 * Tests parse_command_line, which turns an argument vector, program name first, into one of two
 * results. Success gives Args, holding the global options and one command alternative. Failure
 * gives a CommandLineExit with text, status and target stream. Success cases check fields through
 * a per-case function, while failure cases compare the whole message with text built by report, so
 * wording, tips and the usage line all count. TerminalStreams decides whether the error text is
 * styled.
 */
#include "cli/command_line.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace tavrin {
namespace {

// Puts the program name first, as the platform passes it, and parses with default TerminalStreams.
// The layout test below shows these give unstyled text.
Result<Args, CommandLineExit> parse_as(const std::string& program,
                                       const std::vector<std::string>& words) {
  std::vector<std::string> arguments;
  arguments.reserve(words.size() + 1);
  arguments.push_back(program);
  arguments.insert(arguments.end(), words.begin(), words.end());
  return parse_command_line(arguments, TerminalStreams{});
}

Result<Args, CommandLineExit> parse(std::vector<std::string> words) {
  // Only the file name appears in usage lines, so every expected text here names tavrin-cli.
  return parse_as("/usr/local/bin/tavrin-cli", words);
}

// The layout every usage error shares.
std::string report(const std::string& message, const std::string& usage,
                   const std::vector<std::string>& tips = {}) {
  // The error line comes first, then each tip in its own block, then the usage block. report("x",
  // "u") gives "error: x\n\nUsage: u\n\nFor more information, try '--help'.\n".
  std::string text = "error: " + message + "\n";
  for (const std::string& tip : tips) text += "\n  tip: " + tip + "\n";
  return text + "\nUsage: " + usage + "\n\nFor more information, try '--help'.\n";
}

// Records a failure when the parsed command is another alternative. It then returns a static
// default object, so the case's further checks read empty fields instead of dereferencing null.
template <class T>
const T& command_of(const Args& args) {
  EXPECT_TRUE(std::holds_alternative<T>(args.command));
  static const T kEmpty{};
  const T* command = std::get_if<T>(&args.command);
  return command != nullptr ? *command : kEmpty;
}

// Options may come in any order around positional words, and values stay exactly as typed.
TEST(CommandLine, AcceptsEachCommandWithItsOptions) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::function<void(const Args&)> check;
  };
  const Case cases[] = {
      {"defaults and the road of items",
       {"items", "--list", "Groceries", "--open"},
       [](const Args& a) {
         // With no program options, the server is the built-in default, the scheme is bearer and
         // no token source is set.
         EXPECT_EQ(a.server, kDefaultServer);
         EXPECT_EQ(a.scheme, AuthScheme::kBearer);
         EXPECT_FALSE(a.token_file.has_value());
         EXPECT_FALSE(a.token_stdin);
         const auto& items = command_of<Items>(a);
         EXPECT_EQ(items.list, "Groceries");
         EXPECT_TRUE(items.open);
         EXPECT_FALSE(items.done || items.all || items.shared);
       }},
      {"program options before the command word",
       {"--server", "http://127.0.0.1:8000/api", "--scheme", "token", "--token-file", "/tmp/t",
        "lists"},
       [](const Args& a) {
         EXPECT_EQ(a.server, "http://127.0.0.1:8000/api");
         EXPECT_EQ(a.scheme, AuthScheme::kToken);
         EXPECT_EQ(a.token_file, std::filesystem::path("/tmp/t"));
         command_of<Lists>(a);
       }},
      {"values attached with equals",
       {"--token-stdin", "--scheme=bearer", "--server=https://x.example/api", "login",
        "--no-browser"},
       [](const Args& a) {
         EXPECT_TRUE(a.token_stdin);
         EXPECT_EQ(a.server, "https://x.example/api");
         EXPECT_TRUE(command_of<Login>(a).no_browser);
       }},
      {"token file path kept as bytes",
       {"--token-file", "/tmp/\xff\xfe", "whoami"},
       [](const Args& a) {
         ASSERT_TRUE(a.token_file.has_value());
         // The token file path keeps bytes that are not UTF-8 and goes through the platform's
         // conversion, while text values with such bytes are refused in the error test.
         EXPECT_EQ(*a.token_file, platform::path_from_system_string("/tmp/\xff\xfe"));
         command_of<Whoami>(a);
       }},
      {"logout", {"logout"}, [](const Args& a) { command_of<Logout>(a); }},
      {"create-list",
       {"create-list", "--name", "Home", "--color", "#FF8800", "--parent", "3"},
       [](const Args& a) {
         const auto& c = command_of<CreateList>(a);
         EXPECT_EQ(c.name, "Home");
         EXPECT_EQ(c.color, "#FF8800");
         // --parent is kept as text; nothing here checks that it is a number.
         EXPECT_EQ(c.parent, "3");
       }},
      {"rename-list with the list word after the option",
       {"rename-list", "--name", "Food", "Groceries"},
       [](const Args& a) {
         const auto& r = command_of<RenameList>(a);
         EXPECT_EQ(r.list, "Groceries");
         EXPECT_EQ(r.name, "Food");
       }},
      {"a lone dash is a value",
       {"delete-list", "-", "--yes"},
       [](const Args& a) {
         const auto& d = command_of<DeleteList>(a);
         // A single - is a value, not an option.
         EXPECT_EQ(d.list, "-");
         EXPECT_TRUE(d.yes);
       }},
      {"items all and shared together",
       {"items", "--all", "--shared", "--list", "5"},
       [](const Args& a) {
         const auto& i = command_of<Items>(a);
         EXPECT_TRUE(i.all && i.shared);
         EXPECT_EQ(i.list, "5");
       }},
      {"item with a plus sign",
       {"item", "+12"},
       [](const Args& a) { EXPECT_EQ(command_of<Item>(a).id, 12u); }},
      {"item at the top of u64",
       {"item", "18446744073709551615"},
       [](const Args& a) { EXPECT_EQ(command_of<Item>(a).id, 18446744073709551615u); }},
      {"add with every field",
       {"add", "--title", "Milk", "--list", "Groceries", "--notes", "two, please", "--priority",
        "high", "--due", "2025-01-31", "--time", "09:30", "--estimate", "0"},
       [](const Args& a) {
         const auto& add = command_of<Add>(a);
         EXPECT_EQ(add.title, "Milk");
         EXPECT_EQ(add.list, "Groceries");
         EXPECT_EQ(add.notes, "two, please");
         EXPECT_EQ(add.priority, Priority::kHigh);
         EXPECT_EQ(add.due, "2025-01-31");
         EXPECT_EQ(add.time, "09:30");
         // An estimate of 0 passes the parser.
         EXPECT_EQ(add.estimate, 0u);
       }},
      {"texts keep spaces and case",
       {"add", "--title", "  ", "--notes", " Mixed Case "},
       [](const Args& a) {
         // The parser neither trims nor rejects blank text.
         EXPECT_EQ(command_of<Add>(a).title, "  ");
         EXPECT_EQ(command_of<Add>(a).notes, " Mixed Case ");
       }},
      {"a dash value needs equals",
       {"add", "--title=--yes", "--notes=a=b", "--list="},
       [](const Args& a) {
         // An attached value may start with dashes. Only the first = splits the word, so a=b stays
         // whole, and --list= gives an empty list name.
         const auto& add = command_of<Add>(a);
         EXPECT_EQ(add.title, "--yes");
         EXPECT_EQ(add.notes, "a=b");
         EXPECT_EQ(add.list, "");
         // Options not given stay empty optionals.
         EXPECT_FALSE(add.priority.has_value());
         EXPECT_FALSE(add.estimate.has_value());
       }},
      {"unicode text",
       {"add", "--title", "Caf\xc3\xa9 \xe2\x98\x95"},
       [](const Args& a) { EXPECT_EQ(command_of<Add>(a).title, "Caf\xc3\xa9 \xe2\x98\x95"); }},
      {"edit clearing fields",
       {"edit", "5", "--no-list", "--no-due", "--no-time", "--no-estimate", "--priority", "low"},
       [](const Args& a) {
         const auto& e = command_of<Edit>(a);
         EXPECT_EQ(e.id, 5u);
         EXPECT_TRUE(e.no_list && e.no_due && e.no_time && e.no_estimate);
         EXPECT_EQ(e.priority, Priority::kLow);
         // Clearing flags leave the matching value fields empty.
         EXPECT_FALSE(e.title || e.notes || e.list || e.due || e.time || e.estimate);
       }},
      {"edit setting fields",
       {"edit", "--estimate=+4294967295", "--title", "T", "--due", "2025-02-01", "--time", "10:00",
        "--list", "L", "--notes", "N", "7"},
       [](const Args& a) {
         const auto& e = command_of<Edit>(a);
         // The id may come last, after every option; +4294967295 is the largest estimate the
         // parser takes.
         EXPECT_EQ(e.id, 7u);
         EXPECT_EQ(e.estimate, 4294967295u);
         EXPECT_EQ(e.title, "T");
         EXPECT_EQ(e.due, "2025-02-01");
         EXPECT_EQ(e.time, "10:00");
         EXPECT_EQ(e.list, "L");
         EXPECT_EQ(e.notes, "N");
         EXPECT_FALSE(e.no_list || e.no_due || e.no_time || e.no_estimate);
       }},
      {"check keeps order and duplicates",
       {"check", "3", "1", "3"},
       [](const Args& a) {
         // Order and repeated ids are kept as typed.
         EXPECT_EQ(command_of<Check>(a).ids, (std::vector<std::uint64_t>{3, 1, 3}));
       }},
      {"ids around an option",
       {"delete", "4", "--yes", "5"},
       [](const Args& a) {
         const auto& d = command_of<Delete>(a);
         // Ids may sit on both sides of a flag.
         EXPECT_EQ(d.ids, (std::vector<std::uint64_t>{4, 5}));
         EXPECT_TRUE(d.yes);
       }},
      {"words after double dash are ids",
       {"uncheck", "1", "--", "2", "+3"},
       [](const Args& a) {
         // After --, every word is positional, so +3 is read as id 3.
         EXPECT_EQ(command_of<Uncheck>(a).ids, (std::vector<std::uint64_t>{1, 2, 3}));
       }},
      {"double dash makes an option word a list name",
       {"rename-list", "--name", "N", "--", "--yes"},
       [](const Args& a) { EXPECT_EQ(command_of<RenameList>(a).list, "--yes"); }},
  };
  // A parse failure is reported with its text and the loop moves on, so one bad case does not hide
  // the rest.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = parse(c.words);
    if (!outcome) {
      ADD_FAILURE() << outcome.error().text;
      continue;
    }
    c.check(*outcome);
  }
}

// Every usage error must match report's layout to the byte. Of two exclusive options, the one
// typed later is named first: --token-file then --token-stdin gives "'--token-stdin' cannot be
// used with '--token-file <FILE>'".
TEST(CommandLine, ReportsEachUsageErrorWithItsExactText) {
  const std::string top = "tavrin-cli [OPTIONS] <COMMAND>";
  const std::string add = "tavrin-cli add [OPTIONS] --title <TITLE>";
  // Exclusions are reported even when the required id is missing too, so edit's usage still
  // appears.
  const std::string edit = "tavrin-cli edit [OPTIONS] <ID>";
  const std::string item = "tavrin-cli item <ID>";
  // The single message for invalid UTF-8 anywhere in the arguments. The usage line is that of the
  // command reached: a bad command word, or a bad option before any command word, gives the top
  // usage.
  const std::string utf8 = "invalid UTF-8 was detected in one or more arguments";
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string expected;
  };
  // Missing required arguments are listed together, options before positionals. -3 is an
  // unexpected argument unless it follows --, where it then fails as a number. Estimates outside
  // 0..=4294967295 get the range message, unless they overflow a signed 64-bit number. Value lists
  // are case-sensitive, and a near miss earns a tip. "del" is no abbreviation of delete. The
  // leftmost problem wins, even over a later --help.
  const Case cases[] = {
      {"program option after the command word",
       {"lists", "--server", "https://x.example/api"},
       report("unexpected argument '--server' found", "tavrin-cli lists",
              {"'--server' is an option of the program itself; give it before the command word"})},
      {"token file with token stdin",
       {"--token-file", "t", "--token-stdin", "lists"},
       report("the argument '--token-stdin' cannot be used with '--token-file <FILE>'", top)},
      {"token stdin with token file",
       {"--token-stdin", "--token-file=t", "lists"},
       report("the argument '--token-file <FILE>' cannot be used with '--token-stdin'", top)},
      {"open with done",
       {"items", "--open", "--done"},
       report("the argument '--done' cannot be used with '--open'", "tavrin-cli items [OPTIONS]")},
      {"due with no-due",
       {"edit", "7", "--due", "2025-01-01", "--no-due"},
       report("the argument '--no-due' cannot be used with '--due <DUE>'", edit)},
      {"no-estimate with estimate",
       {"edit", "7", "--no-estimate", "--estimate", "5"},
       report("the argument '--estimate <ESTIMATE>' cannot be used with '--no-estimate'", edit)},
      {"list with no-list",
       {"edit", "7", "--list", "L", "--no-list"},
       report("the argument '--no-list' cannot be used with '--list <LIST>'", edit)},
      {"time with no-time",
       {"edit", "7", "--no-time", "--time", "10:00"},
       report("the argument '--time <TIME>' cannot be used with '--no-time'", edit)},
      {"exclusion before a missing id",
       {"edit", "--due", "x", "--no-due"},
       report("the argument '--no-due' cannot be used with '--due <DUE>'", edit)},
      {"add without title",
       {"add", "--list", "L"},
       report("the following required arguments were not provided:\n  --title <TITLE>", add)},
      {"check without ids",
       {"check"},
       report("the following required arguments were not provided:\n  <IDS>...",
              "tavrin-cli check <IDS>...")},
      {"rename-list without the list word",
       {"rename-list", "--name", "N"},
       report("the following required arguments were not provided:\n  <LIST>",
              "tavrin-cli rename-list --name <NAME> <LIST>")},
      {"rename-list without anything",
       {"rename-list"},
       report("the following required arguments were not provided:\n  --name <NAME>\n  <LIST>",
              "tavrin-cli rename-list --name <NAME> <LIST>")},
      {"id with letters",
       {"item", "12abc"},
       report("invalid value '12abc' for '<ID>': invalid digit found in string", item)},
      {"negative id reads as an option",
       {"item", "-3"},
       report("unexpected argument '-3' found", item, {"to pass '-3' as a value, use '-- -3'"})},
      {"negative id after double dash",
       {"item", "--", "-3"},
       report("invalid value '-3' for '<ID>': invalid digit found in string", item)},
      {"id too large",
       {"item", "99999999999999999999"},
       report("invalid value '99999999999999999999' for '<ID>': number too large to fit in "
              "target type",
              item)},
      {"empty id",
       {"item", ""},
       report("invalid value '' for '<ID>': cannot parse integer from empty string", item)},
      {"second id for item", {"item", "1", "2"}, report("unexpected argument '2' found", item)},
      {"one bad id among several",
       {"delete", "1", "x2"},
       report("invalid value 'x2' for '<IDS>...': invalid digit found in string",
              "tavrin-cli delete [OPTIONS] <IDS>...")},
      {"estimate above range",
       {"add", "--title", "T", "--estimate", "4294967296"},
       report("invalid value '4294967296' for '--estimate <ESTIMATE>': 4294967296 is not in "
              "0..=4294967295",
              add)},
      {"estimate below range",
       {"add", "--title", "T", "--estimate=-1"},
       report("invalid value '-1' for '--estimate <ESTIMATE>': -1 is not in 0..=4294967295", add)},
      {"estimate beyond i64",
       {"edit", "1", "--estimate", "99999999999999999999"},
       report("invalid value '99999999999999999999' for '--estimate <ESTIMATE>': number too "
              "large to fit in target type",
              edit)},
      {"estimate below i64",
       {"edit", "1", "--estimate=-99999999999999999999"},
       report("invalid value '-99999999999999999999' for '--estimate <ESTIMATE>': number too "
              "small to fit in target type",
              edit)},
      {"estimate with a dash value needs equals",
       {"add", "--title", "T", "--estimate", "-1"},
       report("a value is required for '--estimate <ESTIMATE>' but none was supplied", add,
              {"to pass '-1' as the value, use '--estimate=-1'"})},
      {"value list is case-sensitive",
       {"add", "--title", "T", "--priority", "High"},
       report("invalid value 'High' for '--priority <PRIORITY>'\n  [possible values: low, "
              "medium, high]",
              add, {"a similar value exists: 'high'"})},
      {"scheme is case-sensitive",
       {"--scheme", "Bearer", "lists"},
       report("invalid value 'Bearer' for '--scheme <SCHEME>'\n  [possible values: bearer, token]",
              top, {"a similar value exists: 'bearer'"})},
      {"value list without a near miss",
       {"add", "--title", "T", "--priority=urgent"},
       report("invalid value 'urgent' for '--priority <PRIORITY>'\n  [possible values: low, "
              "medium, high]",
              add)},
      {"option at the end without its value",
       {"add", "--title"},
       report("a value is required for '--title <TITLE>' but none was supplied", add)},
      {"option followed by a known option",
       {"add", "--title", "--list", "L"},
       report("a value is required for '--title <TITLE>' but none was supplied", add)},
      {"program option without its value",
       {"--server"},
       report("a value is required for '--server <SERVER>' but none was supplied", top)},
      {"flag with a value",
       {"delete", "5", "--yes=no"},
       report("unexpected value 'no' for '--yes' found; no more were expected",
              "tavrin-cli delete [OPTIONS] <IDS>...")},
      {"help flag with a value",
       {"--help=please"},
       report("unexpected value 'please' for '--help' found; no more were expected", top)},
      {"option repeated",
       {"add", "--title", "a", "--title", "b"},
       report("the argument '--title <TITLE>' cannot be used multiple times", add)},
      {"flag repeated",
       {"delete", "5", "--yes", "--yes"},
       report("the argument '--yes' cannot be used multiple times",
              "tavrin-cli delete [OPTIONS] <IDS>...")},
      {"program option repeated",
       {"--server", "a", "--server=b", "lists"},
       report("the argument '--server <SERVER>' cannot be used multiple times", top)},
      {"options but no command word",
       {"--scheme", "token"},
       report("'tavrin-cli' requires a subcommand but one was not provided\n  [subcommands: login, "
              "logout, whoami, lists, create-list, rename-list, delete-list, items, item, add, "
              "edit, check, uncheck, delete, help]",
              top)},
      {"near-miss command word",
       {"itmes"},
       report("unrecognized subcommand 'itmes'", top, {"a similar subcommand exists: 'items'"})},
      {"unknown command word", {"frobnicate"}, report("unrecognized subcommand 'frobnicate'", top)},
      {"no abbreviations",
       {"del", "5"},
       report("unrecognized subcommand 'del'", top, {"a similar subcommand exists: 'delete'"})},
      {"unknown program option",
       {"--bogus", "lists"},
       report("unexpected argument '--bogus' found", top)},
      {"near-miss option",
       {"add", "--titel", "T"},
       report("unexpected argument '--titel' found", add,
              {"a similar argument exists: '--title'"})},
      {"unknown option named with its value",
       {"items", "--colour=red"},
       report("unexpected argument '--colour=red' found", "tavrin-cli items [OPTIONS]")},
      {"extra word",
       {"lists", "extra"},
       report("unexpected argument 'extra' found", "tavrin-cli lists")},
      {"version after the command word",
       {"lists", "-V"},
       report("unexpected argument '-V' found", "tavrin-cli lists")},
      {"command word after double dash",
       {"--", "lists"},
       report("unexpected argument 'lists' found", top)},
      {"first problem from the left wins",
       {"add", "--bogus"},
       report("unexpected argument '--bogus' found", add)},
      {"an error before help wins",
       {"item", "abc", "--help"},
       report("invalid value 'abc' for '<ID>': invalid digit found in string", item)},
      {"invalid UTF-8 text value", {"add", "--title", "\xff"}, report(utf8, add)},
      {"invalid UTF-8 attached value", {"add", "--title=ab\xc3"}, report(utf8, add)},
      {"invalid UTF-8 command word", {"\xc0\xaf"}, report(utf8, top)},
      {"invalid UTF-8 option name", {"--ti\xfftle", "x"}, report(utf8, top)},
      {"invalid UTF-8 positional",
       {"rename-list", "\xed\xa0\x80", "--name", "N"},
       report(utf8, "tavrin-cli rename-list --name <NAME> <LIST>")},
      {"help of an unknown command",
       {"help", "bogus"},
       report("unrecognized subcommand 'bogus'", "tavrin-cli help [COMMAND]")},
      {"help of two commands",
       {"help", "add", "edit"},
       report("unexpected argument 'edit' found", "tavrin-cli help [COMMAND]")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = parse(c.words);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().text, c.expected);
    // Usage errors go to standard error with status 2 in every case.
    EXPECT_TRUE(outcome.error().to_standard_error);
    EXPECT_EQ(outcome.error().status, 2);
  }
}

// The name in usage lines is the file name of the first argument, with any extension kept; an
// empty first argument falls back to tavrin-cli.
TEST(CommandLine, UsageLinesNameTheProgramByItsFileName) {
  struct Case {
    std::string program;
    std::string expected_name;
  };
  const Case cases[] = {
      {"/opt/tools/tavrin-cli.exe", "tavrin-cli.exe"},
      {"todo", "todo"},
      {"./bin/my-todo", "my-todo"},
      {"", "tavrin-cli"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    // --token-stdin alone is valid but names no command, so every case fails with the
    // missing-subcommand message, which names the program twice.
    auto outcome = parse_as(c.program, {"--token-stdin"});
    ASSERT_FALSE(outcome.ok());
    const CommandLineExit& exit = outcome.error();
    EXPECT_EQ(exit.text, report("'" + c.expected_name +
                                    "' requires a subcommand but one was not provided\n  "
                                    "[subcommands: login, logout, whoami, lists, create-list, "
                                    "rename-list, delete-list, items, item, add, edit, check, "
                                    "uncheck, delete, help]",
                                c.expected_name + " [OPTIONS] <COMMAND>"));
  }
}

TEST(CommandLine, ErrorLayoutIsPlainWhenStandardErrorIsNotATerminal) {
  auto outcome = parse({"item", "-3"});
  ASSERT_FALSE(outcome.ok());
  // With default TerminalStreams the layout carries no escape sequences.
  EXPECT_EQ(outcome.error().text,
            "error: unexpected argument '-3' found\n"
            "\n"
            "  tip: to pass '-3' as a value, use '-- -3'\n"
            "\n"
            "Usage: tavrin-cli item <ID>\n"
            "\n"
            "For more information, try '--help'.\n");
}

TEST(CommandLine, ErrorsCarryEmphasisOnlyOnATerminal) {
  // With standard error on a terminal, "error:" and "tip:" are each wrapped in escape sequences.
  auto styled = parse_command_line({"tavrin-cli", "itmes"}, TerminalStreams{false, true});
  ASSERT_FALSE(styled.ok());
  const std::string& text = styled.error().text;
  EXPECT_NE(text.find("\x1b[1m\x1b[31merror:\x1b[0m unrecognized subcommand 'itmes'"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\x1b[1m\x1b[32mtip:\x1b[0m"), std::string::npos);
  // A terminal on standard output alone does not style what goes to standard error.
  auto plain = parse_command_line({"tavrin-cli", "itmes"}, TerminalStreams{true, false});
  ASSERT_FALSE(plain.ok());
  // Not a single escape byte appears in the text.
  EXPECT_EQ(plain.error().text.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace tavrin
