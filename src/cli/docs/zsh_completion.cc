#include "cli/docs/zsh_completion.h"

#include <vector>

#include "cli/docs/completion_facts.h"

namespace tavrin::docs {
namespace {

// Inside single quotes every character stands for itself but the quote.
std::string single_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// _arguments reads a description in brackets: brackets and backslashes inside are escaped.
std::string bracket_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// _describe reads "name:description"; a colon in the name would end it.
std::string describe_entry(std::string_view name, std::string_view description) {
  return std::string(name) + ":" + std::string(description);
}

std::string value_action(const ArgumentDefinition& argument) {
  switch (value_completion(argument)) {
    case ValueCompletion::kFiles:
      return "_files";
    case ValueCompletion::kListed:
      return "(" + joined(argument.possible_values, " ") + ")";
    default:
      return " ";
  }
}

std::string option_argument(const CommandDefinition& scope, const ArgumentDefinition& option) {
  std::vector<std::string> excluded;
  for (std::string_view id : option.excludes) {
    if (const ArgumentDefinition* other = scope.find_id(id))
      excluded.push_back(long_option(*other));
  }
  // An option without a help text gets no brackets at all.
  const std::string help = bracket_text(option.help);
  const std::string described = help.empty() ? "" : "[" + help + "]";
  if (option.is_generated()) {
    // Help and version end the run: nothing else is offered beside them.
    const std::string names =
        "{-" + std::string(1, option.short_name) + "," + long_option(option) + "}";
    return single_quoted("(- *)") + names + single_quoted("[" + help + "]");
  }
  std::string argument = excluded.empty() ? "" : "(" + joined(excluded, " ") + ")";
  argument += long_option(option);
  if (option.takes_value()) {
    argument += "=" + described + ":" + std::string(option.value_name) + ":" + value_action(option);
  } else {
    argument += described;
  }
  return single_quoted(argument);
}

std::string positional_argument(const ArgumentDefinition& argument) {
  const std::string action =
      argument.kind == ArgumentKind::kCommandWord ? "_tavrin-cli_commands" : " ";
  if (argument.multiple)
    return single_quoted("*:" + std::string(argument.value_name) + ":" + action);
  const std::string optional = argument.required ? "" : ":";
  return single_quoted(optional + ":" + std::string(argument.value_name) + ":" + action);
}

std::string arguments_call(const CommandDefinition& scope, std::string_view indent,
                           const std::vector<std::string>& extra) {
  std::vector<std::string> arguments;
  for (const ArgumentDefinition* option : options_of(scope))
    arguments.push_back(option_argument(scope, *option));
  for (const ArgumentDefinition* argument : scope.positionals()) {
    arguments.push_back(positional_argument(*argument));
  }
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  std::string out = std::string(indent) + "_arguments -S";
  for (const std::string& argument : arguments)
    out += " \\\n" + std::string(indent) + "  " + argument;
  return out;
}

}  // namespace

std::string render_zsh_completion(const ProgramDefinition& program) {
  const std::string name(program.name);
  std::string out = "#compdef " + name + "\n";
  out += "# zsh completion for " + name + "\n";
  out += "# Generated from the program's grammar table when it was built; do not edit.\n\n";

  out += "_tavrin-cli_commands() {\n  local -a commands=(\n";
  for (const CommandDefinition& command : program.commands) {
    out += "    " + single_quoted(describe_entry(command.name, command.description)) + "\n";
  }
  out += "  )\n  _describe -t commands '" + name + " command' commands\n}\n\n";

  out += "_tavrin-cli() {\n";
  out += "  local curcontext=$curcontext state state_descr line ret=1\n";
  out += "  typeset -A opt_args\n";
  out += arguments_call(program.top_level, "  ",
                        {single_quoted(": :_tavrin-cli_commands"),
                         single_quoted("*:: :->command_arguments")}) +
         " && ret=0\n";
  out += "  if [[ $state == command_arguments ]]; then\n";
  out += "    curcontext=${curcontext%:*:*}:" + name + "-$words[1]:\n";
  out += "    case $words[1] in\n";
  for (const CommandDefinition& command : program.commands) {
    out += "      (" + std::string(command.name) + ")\n";
    out += arguments_call(command, "        ", {}) + " && ret=0\n        ;;\n";
  }
  out += "    esac\n  fi\n  return ret\n}\n\n";

  // Autoloaded from fpath the file is the function's body; sourced, it registers itself.
  out += "if [[ $funcstack[1] == _tavrin-cli ]]; then\n  _tavrin-cli \"$@\"\nelse\n";
  out += "  compdef _tavrin-cli " + name + "\nfi\n";
  return out;
}

}  // namespace tavrin::docs
