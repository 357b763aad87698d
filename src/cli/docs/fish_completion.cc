#include "cli/docs/fish_completion.h"

#include <vector>

#include "cli/docs/completion_facts.h"

namespace tavrin::docs {
namespace {

// fish single quotes: only the quote and the backslash are escaped.
std::string fish_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string option_rule(std::string_view program, std::string_view condition,
                        const ArgumentDefinition& option) {
  std::string rule = "complete -c " + std::string(program) + " -n " + fish_quoted(condition);
  if (option.short_name != '\0') rule += " -s " + std::string(1, option.short_name);
  rule += " -l " + std::string(option.long_name);
  switch (value_completion(option)) {
    case ValueCompletion::kNone:
      break;
    case ValueCompletion::kNothing:
      rule += " -x";
      break;
    case ValueCompletion::kFiles:
      rule += " -r -F";
      break;
    case ValueCompletion::kListed:
      rule += " -x -a " + fish_quoted(joined(option.possible_values, " "));
      break;
  }
  if (!option.help.empty()) rule += " -d " + fish_quoted(option.help);
  return rule + "\n";
}

}  // namespace

std::string render_fish_completion(const ProgramDefinition& program) {
  const std::string name(program.name);
  std::string out = "# fish completion for " + name + "\n";
  out += "# Generated from the program's grammar table when it was built; do not edit.\n\n";

  out += "# The command word on the line so far, if one has been typed.\n";
  out += "function __tavrin_cli_command\n";
  out += "    set -l words (commandline -opc)\n";
  out += "    set -e words[1]\n";
  out += "    set -l skip_value 0\n";
  out += "    for word in $words\n";
  out += "        if test $skip_value = 1\n";
  out += "            set skip_value 0\n";
  out += "            continue\n";
  out += "        end\n";
  out += "        switch $word\n";
  out += "            case " + joined(global_options_with_values(program), " ") + "\n";
  out += "                set skip_value 1\n";
  out += "            case '-*'\n";
  out += "            case '*'\n";
  out += "                echo $word\n";
  out += "                return 0\n";
  out += "        end\n";
  out += "    end\n";
  out += "    return 1\n";
  out += "end\n\n";
  out += "function __tavrin_cli_needs_command\n";
  out += "    not __tavrin_cli_command >/dev/null\n";
  out += "end\n\n";
  out += "function __tavrin_cli_using --argument-names name\n";
  out += "    set -l command (__tavrin_cli_command)\n";
  out += "    test \"$command\" = \"$name\"\n";
  out += "end\n\n";

  out += "# Files only where a path is asked for.\n";
  out += "complete -c " + name + " -f\n\n";
  out += "# Before the command word: the program's options and the commands.\n";
  for (const ArgumentDefinition* option : options_of(program.top_level)) {
    out += option_rule(name, "__tavrin_cli_needs_command", *option);
  }
  for (const CommandDefinition& command : program.commands) {
    out += "complete -c " + name + " -n __tavrin_cli_needs_command -a " +
           fish_quoted(command.name) + " -d " + fish_quoted(command.description) + "\n";
  }
  for (const CommandDefinition& command : program.commands) {
    const std::string condition = "__tavrin_cli_using " + std::string(command.name);
    out += "\n# " + std::string(command.name) + "\n";
    for (const ArgumentDefinition* option : options_of(command)) {
      out += option_rule(name, condition, *option);
    }
    for (const ArgumentDefinition* argument : command.positionals()) {
      if (argument->kind != ArgumentKind::kCommandWord) continue;
      for (const CommandDefinition& other : program.commands) {
        out += "complete -c " + name + " -n " + fish_quoted(condition) + " -a " +
               fish_quoted(other.name) + " -d " + fish_quoted(other.description) + "\n";
      }
    }
  }
  return out;
}

}  // namespace tavrin::docs
