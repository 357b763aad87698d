/*
 * Implements the grammar rows: builders that set one field and pass the row on, factories for
 * options, flags, positionals and the generated help and version flags, and linear lookups over a
 * command's rows. The builders are called on a temporary, so one row is one chained expression
 * such as option(...).with_help(...).mark_required(). Lookups return pointers into a command's
 * arguments vector, which stay valid only while that vector is not resized or moved.
 * argument_display renders one row the way usage lines and error reports show it.
 */
#include "cli/grammar.h"

#include <utility>

namespace tavrin {

// Each builder is &&-qualified: it changes the temporary it was called on and moves it into the
// result, so chaining never copies the row's vectors.
ArgumentDefinition ArgumentDefinition::with_help(std::string_view text) && {
  help = text;
  return std::move(*this);
}

ArgumentDefinition ArgumentDefinition::mark_required() && {
  required = true;
  return std::move(*this);
}

ArgumentDefinition ArgumentDefinition::with_default(std::string_view value) && {
  default_value = value;
  return std::move(*this);
}

// This also replaces the kind given to option(), so a later one_of or in_range call on the same
// row overrides an earlier one.
ArgumentDefinition ArgumentDefinition::one_of(std::vector<std::string_view> values) && {
  kind = ArgumentKind::kValueList;
  possible_values = std::move(values);
  return std::move(*this);
}

// Both bounds are inclusive and stored as given; nothing here checks that low is at most high.
ArgumentDefinition ArgumentDefinition::in_range(std::int64_t low, std::int64_t high) && {
  kind = ArgumentKind::kRangedInteger;
  minimum = low;
  maximum = high;
  return std::move(*this);
}

// Replaces any earlier list of excluded ids instead of adding to it.
ArgumentDefinition ArgumentDefinition::excluding(std::initializer_list<std::string_view> ids) && {
  excludes = ids;
  return std::move(*this);
}

ArgumentDefinition ArgumentDefinition::taking_many() && {
  multiple = true;
  return std::move(*this);
}

// Every kind other than flag, help and version consumes a value, so path and command-word
// arguments also show a <VALUE> part in displays.
bool ArgumentDefinition::takes_value() const {
  return kind != ArgumentKind::kFlag && kind != ArgumentKind::kHelp &&
         kind != ArgumentKind::kVersion;
}

// An option's id is its long name, so find_id and find_long match the same string.
ArgumentDefinition option(std::string_view long_name, std::string_view value_name,
                          ArgumentKind kind) {
  ArgumentDefinition definition;
  definition.id = long_name;
  definition.long_name = long_name;
  definition.value_name = value_name;
  definition.kind = kind;
  return definition;
}

// The kind stays kFlag from the default member value, so takes_value() is false and no <VALUE> is
// displayed.
ArgumentDefinition flag(std::string_view long_name) {
  ArgumentDefinition definition;
  definition.id = long_name;
  definition.long_name = long_name;
  return definition;
}

// The long name stays empty; only the id identifies a positional in lookups and parsed results.
ArgumentDefinition positional(std::string_view id, std::string_view value_name, ArgumentKind kind) {
  ArgumentDefinition definition;
  definition.id = id;
  definition.value_name = value_name;
  definition.kind = kind;
  definition.positional = true;
  return definition;
}

ArgumentDefinition help_flag() {
  ArgumentDefinition definition = flag("help");
  definition.short_name = 'h';
  definition.kind = ArgumentKind::kHelp;
  definition.help = "Print help";
  return definition;
}

ArgumentDefinition version_flag() {
  ArgumentDefinition definition = flag("version");
  definition.short_name = 'V';
  definition.kind = ArgumentKind::kVersion;
  definition.help = "Print version";
  return definition;
}

// The first match in definition order wins, so a duplicate later in the vector is never found.
const ArgumentDefinition* CommandDefinition::find_long(std::string_view long_name) const {
  for (const ArgumentDefinition& argument : arguments) {
    if (!argument.positional && argument.long_name == long_name) return &argument;
  }
  return nullptr;
}

// The '\0' test stops a lookup of '\0' from matching every row that has no short name.
const ArgumentDefinition* CommandDefinition::find_short(char short_name) const {
  for (const ArgumentDefinition& argument : arguments) {
    if (argument.short_name != '\0' && argument.short_name == short_name) return &argument;
  }
  return nullptr;
}

const ArgumentDefinition* CommandDefinition::find_id(std::string_view id) const {
  for (const ArgumentDefinition& argument : arguments) {
    if (argument.id == id) return &argument;
  }
  return nullptr;
}

std::vector<const ArgumentDefinition*> CommandDefinition::positionals() const {
  std::vector<const ArgumentDefinition*> found;
  for (const ArgumentDefinition& argument : arguments) {
    if (argument.positional) found.push_back(&argument);
  }
  return found;
}

// Required options come first in definition order, then every positional whether required or not;
// optional options are summed up as [OPTIONS] instead.
std::vector<const ArgumentDefinition*> CommandDefinition::usage_arguments() const {
  std::vector<const ArgumentDefinition*> shown;
  for (const ArgumentDefinition& argument : arguments) {
    if (!argument.positional && argument.required) shown.push_back(&argument);
  }
  for (const ArgumentDefinition* argument : positionals()) shown.push_back(argument);
  return shown;
}

// Help and version do not count, so a command whose only options are those gets no [OPTIONS] in
// its usage line.
bool CommandDefinition::has_optional_options() const {
  for (const ArgumentDefinition& argument : arguments) {
    if (!argument.positional && !argument.required && !argument.is_generated()) return true;
  }
  return false;
}

const CommandDefinition* ProgramDefinition::find_command(std::string_view command_name) const {
  for (const CommandDefinition& command : commands) {
    if (command.name == command_name) return &command;
  }
  return nullptr;
}

std::vector<std::string_view> ProgramDefinition::command_names() const {
  std::vector<std::string_view> names;
  for (const CommandDefinition& command : commands) names.push_back(command.name);
  return names;
}

// A required positional with value name IDS that takes many shows as <IDS>...; an optional one
// would show as [IDS]....
std::string argument_display(const ArgumentDefinition& argument) {
  if (argument.positional) {
    std::string shown = argument.required ? "<" : "[";
    shown += argument.value_name;
    shown += argument.required ? ">" : "]";
    if (argument.multiple) shown += "...";
    return shown;
  }
  // Options show only their long form, for example --title <TITLE>, or just --yes for a flag.
  std::string shown = "--" + std::string(argument.long_name);
  if (argument.takes_value()) shown += " <" + std::string(argument.value_name) + ">";
  return shown;
}

}  // namespace tavrin
