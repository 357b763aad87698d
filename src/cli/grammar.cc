#include "cli/grammar.h"

#include <utility>

namespace tavrin {

ArgumentSpec ArgumentSpec::with_help(std::string_view text) && {
  help = text;
  return std::move(*this);
}

ArgumentSpec ArgumentSpec::mark_required() && {
  required = true;
  return std::move(*this);
}

ArgumentSpec ArgumentSpec::with_default(std::string_view value) && {
  default_value = value;
  return std::move(*this);
}

ArgumentSpec ArgumentSpec::one_of(std::initializer_list<std::string_view> values) && {
  kind = ArgumentKind::kValueList;
  possible_values = values;
  return std::move(*this);
}

ArgumentSpec ArgumentSpec::in_range(std::int64_t low, std::int64_t high) && {
  kind = ArgumentKind::kRangedInteger;
  minimum = low;
  maximum = high;
  return std::move(*this);
}

ArgumentSpec ArgumentSpec::excluding(std::initializer_list<std::string_view> ids) && {
  excludes = ids;
  return std::move(*this);
}

ArgumentSpec ArgumentSpec::taking_many() && {
  multiple = true;
  return std::move(*this);
}

bool ArgumentSpec::takes_value() const {
  return kind != ArgumentKind::kFlag && kind != ArgumentKind::kHelp &&
         kind != ArgumentKind::kVersion;
}

ArgumentSpec option(std::string_view long_name, std::string_view value_name, ArgumentKind kind) {
  ArgumentSpec definition;
  definition.id = long_name;
  definition.long_name = long_name;
  definition.value_name = value_name;
  definition.kind = kind;
  return definition;
}

ArgumentSpec flag(std::string_view long_name) {
  ArgumentSpec definition;
  definition.id = long_name;
  definition.long_name = long_name;
  return definition;
}

ArgumentSpec positional(std::string_view id, std::string_view value_name, ArgumentKind kind) {
  ArgumentSpec definition;
  definition.id = id;
  definition.value_name = value_name;
  definition.kind = kind;
  definition.positional = true;
  return definition;
}

ArgumentSpec help_flag() {
  ArgumentSpec definition = flag("help");
  definition.short_name = 'h';
  definition.kind = ArgumentKind::kHelp;
  definition.help = "Print help";
  return definition;
}

ArgumentSpec version_flag() {
  ArgumentSpec definition = flag("version");
  definition.short_name = 'V';
  definition.kind = ArgumentKind::kVersion;
  definition.help = "Print version";
  return definition;
}

const ArgumentSpec* CommandSpec::find_long(std::string_view long_name) const {
  for (const ArgumentSpec& argument : arguments) {
    if (!argument.positional && argument.long_name == long_name) return &argument;
  }
  return nullptr;
}

const ArgumentSpec* CommandSpec::find_short(char short_name) const {
  for (const ArgumentSpec& argument : arguments) {
    if (argument.short_name != '\0' && argument.short_name == short_name) return &argument;
  }
  return nullptr;
}

const ArgumentSpec* CommandSpec::find_id(std::string_view id) const {
  for (const ArgumentSpec& argument : arguments) {
    if (argument.id == id) return &argument;
  }
  return nullptr;
}

std::vector<const ArgumentSpec*> CommandSpec::positionals() const {
  std::vector<const ArgumentSpec*> found;
  for (const ArgumentSpec& argument : arguments) {
    if (argument.positional) found.push_back(&argument);
  }
  return found;
}

std::vector<const ArgumentSpec*> CommandSpec::usage_arguments() const {
  std::vector<const ArgumentSpec*> shown;
  for (const ArgumentSpec& argument : arguments) {
    if (!argument.positional && argument.required) shown.push_back(&argument);
  }
  for (const ArgumentSpec* argument : positionals()) shown.push_back(argument);
  return shown;
}

bool CommandSpec::has_optional_options() const {
  for (const ArgumentSpec& argument : arguments) {
    if (!argument.positional && !argument.required && !argument.is_generated()) return true;
  }
  return false;
}

const CommandSpec* ProgramSpec::find_command(std::string_view command_name) const {
  for (const CommandSpec& command : commands) {
    if (command.name == command_name) return &command;
  }
  return nullptr;
}

std::vector<std::string_view> ProgramSpec::command_names() const {
  std::vector<std::string_view> names;
  for (const CommandSpec& command : commands) names.push_back(command.name);
  return names;
}

std::string argument_display(const ArgumentSpec& argument) {
  if (argument.positional) {
    std::string shown = argument.required ? "<" : "[";
    shown += argument.value_name;
    shown += argument.required ? ">" : "]";
    if (argument.multiple) shown += "...";
    return shown;
  }
  std::string shown = "--" + std::string(argument.long_name);
  if (argument.takes_value()) shown += " <" + std::string(argument.value_name) + ">";
  return shown;
}

}  // namespace tavrin
