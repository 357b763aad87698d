/*
 * Builds the program's one grammar: the top-level options, each command's rows with -h/--help
 * appended, and a function per command that turns its parsed values into a Command. Argument ids
 * are constants written once, so each row and the function reading it use the same string. Each
 * value-list option is backed by a word table that supplies both the possible values listed in
 * help and the mapping back to its enum value. tavrin_grammar() builds the definition once, on its
 * first call, and build_args reads a parsed command line against it, relying on the parser to have
 * already checked presence, types and ranges.
 */
#include "cli/grammar_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/program_version.h"

namespace tavrin {
namespace {

using Kind = ArgumentKind;

// Each argument's id, written once for its row and its builder.
namespace id {
// An option's id is also its long name, so these are the words typed after -- as well as the keys
// read back from ParsedArguments.
constexpr std::string_view kServer = "server";
constexpr std::string_view kTokenFile = "token-file";
constexpr std::string_view kTokenStdin = "token-stdin";
constexpr std::string_view kScheme = "scheme";
constexpr std::string_view kNoBrowser = "no-browser";
constexpr std::string_view kName = "name";
constexpr std::string_view kColor = "color";
constexpr std::string_view kParent = "parent";
constexpr std::string_view kList = "list";
constexpr std::string_view kNoList = "no-list";
constexpr std::string_view kYes = "yes";
constexpr std::string_view kOpen = "open";
constexpr std::string_view kDone = "done";
constexpr std::string_view kAll = "all";
constexpr std::string_view kShared = "shared";
constexpr std::string_view kId = "id";
constexpr std::string_view kIds = "ids";
constexpr std::string_view kTitle = "title";
constexpr std::string_view kNotes = "notes";
constexpr std::string_view kPriority = "priority";
constexpr std::string_view kDue = "due";
constexpr std::string_view kNoDue = "no-due";
constexpr std::string_view kTime = "time";
constexpr std::string_view kNoTime = "no-time";
constexpr std::string_view kEstimate = "estimate";
constexpr std::string_view kNoEstimate = "no-estimate";
constexpr std::string_view kCommand = "command";
}  // namespace id

// The words of a value list and what each one means; the first is the default where one is.
template <class Meaning>
struct ValueWord {
  std::string_view word;
  Meaning meaning;
};

// Table order is the order of the [possible values: ...] note in help, and for a table with a
// default the first word is that default.
constexpr std::array<ValueWord<Priority>, 3> kPriorityWords{{
    {"low", Priority::kLow},
    {"medium", Priority::kMedium},
    {"high", Priority::kHigh},
}};

constexpr std::array<ValueWord<AuthScheme>, 2> kSchemeWords{{
    {"bearer", AuthScheme::kBearer},
    {"token", AuthScheme::kToken},
}};

// Words come out in table order, ready for one_of.
template <class Meaning, std::size_t kCount>
std::vector<std::string_view> words_of(const std::array<ValueWord<Meaning>, kCount>& words) {
  std::vector<std::string_view> all;
  for (const auto& word : words) all.push_back(word.word);
  return all;
}

// The engine has accepted only the table's words.
template <class Meaning, std::size_t kCount>
std::optional<Meaning> meaning_of(const std::array<ValueWord<Meaning>, kCount>& words,
                                  const std::optional<std::string>& word) {
  // An absent option gives nullopt, and so would a word missing from the table, since nothing is
  // reported for it here.
  if (!word) return std::nullopt;
  for (const auto& known : words) {
    if (known.word == *word) return known.meaning;
  }
  return std::nullopt;
}

// This is the largest uint32_t value, so an estimate within the range check always survives the
// cast in estimate_of unchanged.
constexpr std::int64_t kLargestEstimate = 4294967295;

// Every command also answers -h/--help, listed after its own arguments.
CommandDefinition command(std::string_view name, std::string_view description,
                          std::vector<ArgumentDefinition> arguments,
                          Command (*build)(const ParsedArguments&)) {
  // The help flag is appended after the given rows, so it is listed last in each command's Options
  // section.
  arguments.push_back(help_flag());
  // prints_help keeps its default false here; only the help command sets it afterwards.
  CommandDefinition definition{name, description, std::move(arguments)};
  definition.build = build;
  return definition;
}

// Shared by add and edit so both accept the same three words; the row becomes a value-list kind.
ArgumentDefinition priority() {
  return option(id::kPriority, "PRIORITY").one_of(words_of(kPriorityWords));
}

// The range is 0..=kLargestEstimate inclusive, so a negative number of minutes is outside it.
ArgumentDefinition estimate() {
  return option(id::kEstimate, "ESTIMATE").in_range(0, kLargestEstimate);
}

// Required and taking many: at least one id must be given, and every further plain word is
// collected as another id.
ArgumentDefinition task_ids() {
  return positional(id::kIds, "IDS", Kind::kUnsigned64).taking_many().mark_required();
}

// Required arguments are present: the engine has checked.
std::string required_text(const ParsedArguments& parsed, std::string_view argument_id) {
  // The empty-string fallback could only show if the argument were absent, which the required
  // check prevents.
  return parsed.text(argument_id).value_or("");
}

// Always reads the key "id", so it suits only commands whose positional uses that id; 0 is the
// fallback.
std::uint64_t required_id(const ParsedArguments& parsed) {
  return parsed.unsigned64(id::kId).value_or(0);
}

// Maps the accepted word back to its Priority; nullopt when --priority was not given.
std::optional<Priority> priority_of(const ParsedArguments& parsed) {
  return meaning_of(kPriorityWords, parsed.text(id::kPriority));
}

// The grammar holds the estimate within 0..=4294967295, so it fits.
std::optional<std::uint32_t> estimate_of(const ParsedArguments& parsed) {
  // The option is a ranged integer, so the parsed value is read as a signed 64-bit number.
  const auto minutes = parsed.integer(id::kEstimate);
  if (!minutes) return std::nullopt;
  // For example 4294967295 minutes casts to the largest uint32_t exactly; anything larger was
  // already outside the range.
  return static_cast<std::uint32_t>(*minutes);
}

// The name and description are empty because the top level is not a command; render_help shows the
// program's description for this scope.
CommandDefinition top_level() {
  return CommandDefinition{
      "",
      "",
      {
          option(id::kServer, "SERVER")
              .with_help("The API: https, or http on a loopback address for a development server")
              .with_default(kDefaultServer),
          option(id::kTokenFile, "FILE", Kind::kPath)
              .with_help("Read the token from FILE instead of the one `login` saved")
              .excluding({id::kTokenStdin}),
          flag(id::kTokenStdin)
              .with_help("Read the token from standard input instead of the one `login` saved")
              .excluding({id::kTokenFile}),
          option(id::kScheme, "SCHEME")
              .with_help("How the token is sent: `bearer` for the one `login` saves, `token` for a "
                         "personal access token from the List account page")
              .with_default(kSchemeWords.front().word)
              .one_of(words_of(kSchemeWords)),
          help_flag(),
          version_flag(),
      }};
}

// Push order is the order of the Commands section in help and of command_names().
std::vector<CommandDefinition> commands() {
  std::vector<CommandDefinition> all;
  all.push_back(command(
      "login", "Sign in with your Morvane account in the browser and save the token",
      {flag(id::kNoBrowser).with_help("Print the address to open instead of opening a browser")},
      [](const ParsedArguments& parsed) -> Command { return Login{parsed.flag(id::kNoBrowser)}; }));
  all.push_back(command("logout", "Revoke the saved token and delete it", {},
                        [](const ParsedArguments&) -> Command { return Logout{}; }));
  all.push_back(command("whoami", "Show the account the token belongs to", {},
                        [](const ParsedArguments&) -> Command { return Whoami{}; }));
  all.push_back(command("lists", "Every list you can reach, nested ones with their parent", {},
                        [](const ParsedArguments&) -> Command { return Lists{}; }));
  all.push_back(command(
      "create-list", "Make a list, at the top level or nested in another",
      {
          option(id::kName, "NAME").mark_required(),
          option(id::kColor, "COLOR").with_help("A colour as #RRGGBB"),
          option(id::kParent, "PARENT").with_help("The list to nest it under, by id or exact name"),
      },
      [](const ParsedArguments& parsed) -> Command {
        // Only the name goes through required_text; colour and parent stay optional and are passed
        // through as given.
        return CreateList{required_text(parsed, id::kName), parsed.text(id::kColor),
                          parsed.text(id::kParent)};
      }));
  all.push_back(command(
      "rename-list", "Give a list a new name",
      {
          positional(id::kList, "LIST", Kind::kText).mark_required(),
          option(id::kName, "NAME").mark_required(),
      },
      [](const ParsedArguments& parsed) -> Command {
        // Both the list and the new name are required, so neither falls back to the empty string
        // in practice.
        return RenameList{required_text(parsed, id::kList), required_text(parsed, id::kName)};
      }));
  all.push_back(
      command("delete-list",
              "Delete a list. Its tasks are kept and lose their list; lists nested in it "
              "move to the top level. Asks y/N on a terminal; elsewhere --yes is needed",
              {
                  positional(id::kList, "LIST", Kind::kText).mark_required(),
                  flag(id::kYes),
              },
              [](const ParsedArguments& parsed) -> Command {
                // The --yes flag is only carried into DeleteList here; no confirmation happens in
                // this code.
                return DeleteList{required_text(parsed, id::kList), parsed.flag(id::kYes)};
              }));
  // Without --list the list stays nullopt, which the description ties to the home view.
  all.push_back(command(
      "items", "Tasks: without --list, the home view the app shows",
      {
          option(id::kList, "LIST")
              .with_help("One list (and the lists nested in it), by id or exact name"),
          flag(id::kOpen).with_help("Only tasks not yet checked off").excluding({id::kDone}),
          flag(id::kDone).with_help("Only tasks checked off").excluding({id::kOpen}),
          flag(id::kAll).with_help("Every task you can reach, not only the home view"),
          flag(id::kShared)
              .with_help("Only tasks other people shared with you, in shared lists or one by one"),
      },
      [](const ParsedArguments& parsed) -> Command {
        // --open and --done exclude each other, while --all and --shared have no exclusions here,
        // so they may be combined with either.
        return Items{parsed.text(id::kList), parsed.flag(id::kOpen), parsed.flag(id::kDone),
                     parsed.flag(id::kAll), parsed.flag(id::kShared)};
      }));
  all.push_back(
      command("item", "One task, with its notes, reminders and attachments",
              {positional(id::kId, "ID", Kind::kUnsigned64).mark_required()},
              [](const ParsedArguments& parsed) -> Command { return Item{required_id(parsed)}; }));
  // Only --title is required; the estimate row gets its help text from this call, after the shared
  // in_range builder.
  all.push_back(command("add", "Add a task and print it with its new id",
                        {
                            option(id::kTitle, "TITLE").mark_required(),
                            option(id::kList, "LIST"),
                            option(id::kNotes, "NOTES"),
                            priority(),
                            option(id::kDue, "DUE").with_help("YYYY-MM-DD"),
                            option(id::kTime, "TIME").with_help("HH:MM, with --due"),
                            estimate().with_help("How long it takes, in minutes"),
                        },
                        [](const ParsedArguments& parsed) -> Command {
                          return Add{required_text(parsed, id::kTitle),
                                     parsed.text(id::kList),
                                     parsed.text(id::kNotes),
                                     priority_of(parsed),
                                     parsed.text(id::kDue),
                                     parsed.text(id::kTime),
                                     estimate_of(parsed)};
                        }));
  // Each clearable field has a value option and a --no-... flag, and every pair excludes each
  // other, so one field is never both set and cleared; priority and title have no clearing flag.
  all.push_back(command(
      "edit", "Change a task. Only the fields given are sent",
      {
          positional(id::kId, "ID", Kind::kUnsigned64).mark_required(),
          option(id::kTitle, "TITLE"),
          option(id::kNotes, "NOTES"),
          option(id::kList, "LIST").excluding({id::kNoList}),
          flag(id::kNoList).with_help("Take the task out of its list").excluding({id::kList}),
          priority(),
          option(id::kDue, "DUE").excluding({id::kNoDue}),
          flag(id::kNoDue).excluding({id::kDue}),
          option(id::kTime, "TIME").excluding({id::kNoTime}),
          flag(id::kNoTime).excluding({id::kTime}),
          estimate().excluding({id::kNoEstimate}),
          flag(id::kNoEstimate).excluding({id::kEstimate}),
      },
      [](const ParsedArguments& parsed) -> Command {
        // Absent options stay nullopt and absent flags false, which leaves that field out of what
        // is sent.
        return Edit{
            .id = required_id(parsed),
            .title = parsed.text(id::kTitle),
            .notes = parsed.text(id::kNotes),
            .list = parsed.text(id::kList),
            .no_list = parsed.flag(id::kNoList),
            .priority = priority_of(parsed),
            .due = parsed.text(id::kDue),
            .no_due = parsed.flag(id::kNoDue),
            .time = parsed.text(id::kTime),
            .no_time = parsed.flag(id::kNoTime),
            .estimate = estimate_of(parsed),
            .no_estimate = parsed.flag(id::kNoEstimate),
        };
      }));
  // unsigned64_list returns every id the multiple positional took, in the order typed.
  all.push_back(command("check", "Check tasks off", {task_ids()},
                        [](const ParsedArguments& parsed) -> Command {
                          return Check{parsed.unsigned64_list(id::kIds)};
                        }));
  all.push_back(command("uncheck", "Mark checked-off tasks as not done", {task_ids()},
                        [](const ParsedArguments& parsed) -> Command {
                          return Uncheck{parsed.unsigned64_list(id::kIds)};
                        }));
  all.push_back(command(
      "delete",
      "Delete tasks. This cannot be undone. Asks y/N on a terminal; elsewhere --yes is needed",
      {task_ids(), flag(id::kYes)}, [](const ParsedArguments& parsed) -> Command {
        // The list of ids and --yes both go into Delete unchanged.
        return Delete{parsed.unsigned64_list(id::kIds), parsed.flag(id::kYes)};
      }));
  // A null build: help yields no Command, and prints_help is what marks it as the generated help
  // command.
  CommandDefinition help =
      command("help", "Print this message or the help of the given subcommand(s)",
              {positional(id::kCommand, "COMMAND", Kind::kCommandWord)
                   .with_help("The command whose help to print")},
              nullptr);
  help.prints_help = true;
  all.push_back(std::move(help));
  return all;
}

}  // namespace

// Initialized once on first call; every later call returns the same object, so pointers into its
// commands and rows stay valid for the rest of the run.
const ProgramDefinition& tavrin_grammar() {
  static const ProgramDefinition program{"tavrin-cli", kProgramVersion, "Lists and tasks in Tavrin",
                                         top_level(), commands()};
  return program;
}

// parsed.command must point to a command with a build function; the help command has none.
Args build_args(const ParsedCommandLine& parsed) {
  // The server and the scheme have defaults, so they are always there.
  const ParsedArguments& program = parsed.program;
  // An unknown or absent scheme word falls back to bearer, the same word the row takes as its
  // default from the front of kSchemeWords.
  return Args{
      .server = required_text(program, id::kServer),
      .token_file = program.path(id::kTokenFile),
      .token_stdin = program.flag(id::kTokenStdin),
      .scheme = meaning_of(kSchemeWords, program.text(id::kScheme)).value_or(AuthScheme::kBearer),
      .command = parsed.command->build(parsed.arguments),
  };
}

}  // namespace tavrin
