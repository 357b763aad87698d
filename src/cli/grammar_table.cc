#include "cli/grammar_table.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "base/args.h"
#include "cli/program_version.h"

namespace tavrin {
namespace {

using Kind = ArgumentKind;

constexpr std::int64_t kLargestEstimate = 4294967295;

// Every command also answers -h/--help, listed after its own arguments.
CommandDefinition command(std::string_view name, std::string_view description,
                          std::vector<ArgumentDefinition> arguments = {}) {
  arguments.push_back(help_flag());
  return CommandDefinition{name, description, std::move(arguments)};
}

ArgumentDefinition priority() {
  return option("priority", "PRIORITY").one_of({"low", "medium", "high"});
}

ArgumentDefinition estimate() {
  return option("estimate", "ESTIMATE").in_range(0, kLargestEstimate);
}

ArgumentDefinition task_ids() {
  return positional("ids", "IDS", Kind::kUnsigned64).taking_many().mark_required();
}

CommandDefinition top_level() {
  return CommandDefinition{
      "",
      "",
      {
          option("server", "SERVER")
              .with_help("The API: https, or http on a loopback address for a development server")
              .with_default(kDefaultServer),
          option("token-file", "FILE", Kind::kPath)
              .with_help("Read the token from FILE instead of the one `login` saved")
              .excluding({"token-stdin"}),
          flag("token-stdin")
              .with_help("Read the token from standard input instead of the one `login` saved")
              .excluding({"token-file"}),
          option("scheme", "SCHEME")
              .with_help("How the token is sent: `bearer` for the one `login` saves, `token` for a "
                         "personal access token from the List account page")
              .with_default("bearer")
              .one_of({"bearer", "token"}),
          help_flag(),
          version_flag(),
      }};
}

std::vector<CommandDefinition> commands() {
  std::vector<CommandDefinition> all;
  all.push_back(command(
      "login", "Sign in with your Morvane account in the browser and save the token",
      {flag("no-browser").with_help("Print the address to open instead of opening a browser")}));
  all.push_back(command("logout", "Revoke the saved token and delete it"));
  all.push_back(command("whoami", "Show the account the token belongs to"));
  all.push_back(command("lists", "Every list you can reach, nested ones with their parent"));
  all.push_back(command(
      "create-list", "Make a list, at the top level or nested in another",
      {
          option("name", "NAME").mark_required(),
          option("color", "COLOR").with_help("A colour as #RRGGBB"),
          option("parent", "PARENT").with_help("The list to nest it under, by id or exact name"),
      }));
  all.push_back(command("rename-list", "Give a list a new name",
                        {
                            positional("list", "LIST", Kind::kText).mark_required(),
                            option("name", "NAME").mark_required(),
                        }));
  all.push_back(command("delete-list",
                        "Delete a list. Its tasks are kept and lose their list; lists nested in it "
                        "move to the top level. Asks y/N on a terminal; elsewhere --yes is needed",
                        {
                            positional("list", "LIST", Kind::kText).mark_required(),
                            flag("yes"),
                        }));
  all.push_back(
      command("items", "Tasks: without --list, the home view the app shows",
              {
                  option("list", "LIST")
                      .with_help("One list (and the lists nested in it), by id or exact name"),
                  flag("open").with_help("Only tasks not yet checked off").excluding({"done"}),
                  flag("done").with_help("Only tasks checked off").excluding({"open"}),
                  flag("all").with_help("Every task you can reach, not only the home view"),
                  flag("shared").with_help(
                      "Only tasks other people shared with you, in shared lists or one by one"),
              }));
  all.push_back(command("item", "One task, with its notes, reminders and attachments",
                        {positional("id", "ID", Kind::kUnsigned64).mark_required()}));
  all.push_back(command("add", "Add a task and print it with its new id",
                        {
                            option("title", "TITLE").mark_required(),
                            option("list", "LIST"),
                            option("notes", "NOTES"),
                            priority(),
                            option("due", "DUE").with_help("YYYY-MM-DD"),
                            option("time", "TIME").with_help("HH:MM, with --due"),
                            estimate().with_help("How long it takes, in minutes"),
                        }));
  all.push_back(
      command("edit", "Change a task. Only the fields given are sent",
              {
                  positional("id", "ID", Kind::kUnsigned64).mark_required(),
                  option("title", "TITLE"),
                  option("notes", "NOTES"),
                  option("list", "LIST").excluding({"no-list"}),
                  flag("no-list").with_help("Take the task out of its list").excluding({"list"}),
                  priority(),
                  option("due", "DUE").excluding({"no-due"}),
                  flag("no-due").excluding({"due"}),
                  option("time", "TIME").excluding({"no-time"}),
                  flag("no-time").excluding({"time"}),
                  estimate().excluding({"no-estimate"}),
                  flag("no-estimate").excluding({"estimate"}),
              }));
  all.push_back(command("check", "Check tasks off", {task_ids()}));
  all.push_back(command("uncheck", "Mark checked-off tasks as not done", {task_ids()}));
  all.push_back(command(
      "delete",
      "Delete tasks. This cannot be undone. Asks y/N on a terminal; elsewhere --yes is needed",
      {task_ids(), flag("yes")}));
  CommandDefinition help =
      command("help", "Print this message or the help of the given subcommand(s)",
              {positional("command", "COMMAND", Kind::kCommandWord)
                   .with_help("The command whose help to print")});
  help.prints_help = true;
  all.push_back(std::move(help));
  return all;
}

}  // namespace

const ProgramDefinition& tavrin_grammar() {
  static const ProgramDefinition program{"tavrin-cli", kProgramVersion, "Lists and tasks in Tavrin",
                                         top_level(), commands()};
  return program;
}

}  // namespace tavrin
