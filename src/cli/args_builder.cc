/*
 * Turns the grammar's parsed words into Args. Program-wide options are read first; then the
 * command's name picks a builder from a table, and that builder reads the command's own words into
 * its struct. The builders read option values without checking them, so required values and ranges
 * are left to the grammar.
 */
#include "cli/args_builder.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tavrin {
namespace {

using Words = ParsedArguments;

std::optional<Priority> priority(const Words& words) {
  const auto name = words.text("priority");
  if (!name) return std::nullopt;
  if (*name == "low") return Priority::kLow;
  if (*name == "medium") return Priority::kMedium;
  return Priority::kHigh;
}

// The grammar holds the estimate within 0..=4294967295, so it fits.
std::optional<std::uint32_t> estimate(const Words& words) {
  const auto minutes = words.integer("estimate");
  if (!minutes) return std::nullopt;
  return static_cast<std::uint32_t>(*minutes);
}

// An absent value reads as the empty string instead of stopping the build.
std::string required_text(const Words& words, std::string_view id) {
  return words.text(id).value_or("");
}

Command login(const Words& w) { return Login{w.flag("no-browser")}; }
Command logout(const Words&) { return Logout{}; }
Command whoami(const Words&) { return Whoami{}; }
Command lists(const Words&) { return Lists{}; }

Command create_list(const Words& w) {
  return CreateList{required_text(w, "name"), w.text("color"), w.text("parent")};
}

Command rename_list(const Words& w) {
  return RenameList{required_text(w, "list"), required_text(w, "name")};
}

Command delete_list(const Words& w) { return DeleteList{required_text(w, "list"), w.flag("yes")}; }

Command items(const Words& w) {
  return Items{w.text("list"), w.flag("open"), w.flag("done"), w.flag("all"), w.flag("shared")};
}

// An absent id reads as 0.
Command item(const Words& w) { return Item{w.unsigned64("id").value_or(0)}; }

Command add(const Words& w) {
  return Add{required_text(w, "title"),
             w.text("list"),
             w.text("notes"),
             priority(w),
             w.text("due"),
             w.text("time"),
             estimate(w)};
}

Command edit(const Words& w) {
  Edit edit;
  edit.id = w.unsigned64("id").value_or(0);
  edit.title = w.text("title");
  edit.notes = w.text("notes");
  edit.list = w.text("list");
  edit.no_list = w.flag("no-list");
  edit.priority = priority(w);
  edit.due = w.text("due");
  edit.no_due = w.flag("no-due");
  edit.time = w.text("time");
  edit.no_time = w.flag("no-time");
  edit.estimate = estimate(w);
  edit.no_estimate = w.flag("no-estimate");
  return edit;
}

Command check(const Words& w) { return Check{w.unsigned64_list("ids")}; }
Command uncheck(const Words& w) { return Uncheck{w.unsigned64_list("ids")}; }
Command delete_tasks(const Words& w) { return Delete{w.unsigned64_list("ids"), w.flag("yes")}; }

struct CommandBuilder {
  std::string_view name;
  Command (*build)(const Words&);
};

// Fourteen entries, one for each Command alternative; build_command looks names up here in order.
constexpr std::array<CommandBuilder, 14> kBuilders{{
    {"login", login},
    {"logout", logout},
    {"whoami", whoami},
    {"lists", lists},
    {"create-list", create_list},
    {"rename-list", rename_list},
    {"delete-list", delete_list},
    {"items", items},
    {"item", item},
    {"add", add},
    {"edit", edit},
    {"check", check},
    {"uncheck", uncheck},
    {"delete", delete_tasks},
}};

Command build_command(std::string_view name, const Words& words) {
  // A linear scan of fourteen names, where the first exact match wins.
  for (const CommandBuilder& builder : kBuilders) {
    if (builder.name == name) return builder.build(words);
  }
  return Lists{};  // every command of the grammar has a builder; a test holds the two together
}

}  // namespace

Args build_args(const ParsedCommandLine& parsed) {
  Args args;
  const Words& program = parsed.program;
  // The default server stays unless --server was given.
  if (auto server = program.text("server")) args.server = *server;
  args.token_file = program.path("token-file");
  args.token_stdin = program.flag("token-stdin");
  // An absent scheme reads as bearer, and only the exact text "token" gives kToken.
  args.scheme = program.text("scheme").value_or("bearer") == "token" ? AuthScheme::kToken
                                                                     : AuthScheme::kBearer;
  // Without a parsed command, the command field keeps its default value.
  if (parsed.command != nullptr)
    args.command = build_command(parsed.command->name, parsed.arguments);
  return args;
}

}  // namespace tavrin
