#pragma once

// The shape of a command-line grammar: a program, its options and its
// commands, each argument one row. The engine, the help and the usage lines
// all read the same rows.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/args.h"

namespace tavrin {

class ParsedArguments;

enum class ArgumentKind {
  kFlag,           // no value; present or not
  kText,           // valid UTF-8, kept exactly as typed
  kPath,           // kept as the system gave it, no Unicode requirement
  kUnsigned64,     // decimal digits, optionally after "+"
  kRangedInteger,  // a signed 64-bit decimal that must lie in [minimum, maximum]
  kValueList,      // exactly one of possible_values
  kCommandWord,    // the name of one of the program's commands
  kHelp,           // prints the help of its scope
  kVersion,        // prints the version
};

struct ArgumentDefinition {
  std::string_view id;         // field name, with hyphens; the long name of an option
  std::string_view long_name;  // empty for a positional argument
  char short_name = '\0';      // only the generated help and version flags have one
  std::string_view value_name;
  ArgumentKind kind = ArgumentKind::kFlag;
  bool positional = false;
  bool multiple = false;  // a positional that takes every further plain word
  bool required = false;
  std::string_view help;
  std::string_view default_value;
  std::vector<std::string_view> possible_values;
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  std::vector<std::string_view> excludes;  // ids of arguments that may not appear with it

  // Builders, so that each table row reads as one line.
  ArgumentDefinition with_help(std::string_view text) &&;
  ArgumentDefinition mark_required() &&;
  ArgumentDefinition with_default(std::string_view value) &&;
  ArgumentDefinition one_of(std::vector<std::string_view> values) &&;
  ArgumentDefinition in_range(std::int64_t low, std::int64_t high) &&;
  ArgumentDefinition excluding(std::initializer_list<std::string_view> ids) &&;
  ArgumentDefinition taking_many() &&;

  bool takes_value() const;
  bool is_generated() const {
    return kind == ArgumentKind::kHelp || kind == ArgumentKind::kVersion;
  }
};

// An option with a value (--title <TITLE>): text unless another kind is given.
ArgumentDefinition option(std::string_view long_name, std::string_view value_name,
                          ArgumentKind kind = ArgumentKind::kText);
ArgumentDefinition flag(std::string_view long_name);
ArgumentDefinition positional(std::string_view id, std::string_view value_name, ArgumentKind kind);
ArgumentDefinition help_flag();
ArgumentDefinition version_flag();

struct CommandDefinition {
  std::string_view name;
  std::string_view description;
  std::vector<ArgumentDefinition> arguments;  // in definition order, which help keeps
  bool prints_help = false;                   // the generated `help` command
  // Turns the command's parsed arguments into its Command; none for `help`.
  Command (*build)(const ParsedArguments& parsed) = nullptr;

  const ArgumentDefinition* find_long(std::string_view long_name) const;
  const ArgumentDefinition* find_short(char short_name) const;
  const ArgumentDefinition* find_id(std::string_view id) const;
  std::vector<const ArgumentDefinition*> positionals() const;
  // What a usage line names: the required options, then the positional arguments.
  std::vector<const ArgumentDefinition*> usage_arguments() const;
  // Whether the usage line needs [OPTIONS]: an optional option other than help or version.
  bool has_optional_options() const;
};

struct ProgramDefinition {
  std::string_view name;
  std::string_view version;
  std::string_view description;
  CommandDefinition top_level;              // the options accepted before the command word
  std::vector<CommandDefinition> commands;  // in help order

  const CommandDefinition* find_command(std::string_view name) const;
  std::vector<std::string_view> command_names() const;
};

// The argument as help and error reports show it: --title <TITLE>, --yes, <ID>, <IDS>...
std::string argument_display(const ArgumentDefinition& argument);

}  // namespace tavrin
