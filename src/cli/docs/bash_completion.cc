#include "cli/docs/bash_completion.h"

#include <vector>

#include "cli/docs/completion_facts.h"

namespace tavrin::docs {
namespace {

// Every name in the table is a lower-case word with hyphens, safe inside single quotes.
std::string single_quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string scope_options_case(const ProgramDefinition& program) {
  std::string out;
  auto add = [&](std::string_view scope, const CommandDefinition& command) {
    std::vector<std::string> names;
    for (const ArgumentDefinition* option : options_of(command))
      names.push_back(long_option(*option));
    out += "    " + single_quoted(scope) + ") REPLY=" + single_quoted(joined(names, " ")) + " ;;\n";
  };
  add("", program.top_level);
  for (const CommandDefinition& command : program.commands) add(command.name, command);
  return out;
}

std::string option_value_case(const ProgramDefinition& program) {
  std::string out;
  auto add = [&](std::string_view scope, const CommandDefinition& command) {
    for (const ArgumentDefinition* option : options_of(command)) {
      std::string takes;
      switch (value_completion(*option)) {
        case ValueCompletion::kNone:
          continue;
        case ValueCompletion::kNothing:
          takes = "text";
          break;
        case ValueCompletion::kFiles:
          takes = "path";
          break;
        case ValueCompletion::kListed:
          takes = "values " + joined(option->possible_values, " ");
          break;
      }
      out += "    " + single_quoted(std::string(scope) + " " + long_option(*option)) +
             ") REPLY=" + single_quoted(takes) + " ;;\n";
    }
  };
  add("", program.top_level);
  for (const CommandDefinition& command : program.commands) add(command.name, command);
  return out;
}

std::string positional_case(const ProgramDefinition& program) {
  std::string out;
  for (const CommandDefinition& command : program.commands) {
    const std::vector<const ArgumentDefinition*> positionals = command.positionals();
    for (std::size_t index = 0; index < positionals.size(); ++index) {
      if (positionals[index]->kind != ArgumentKind::kCommandWord) continue;
      out += "    " + single_quoted(std::string(command.name) + " " + std::to_string(index)) +
             ") REPLY=" + single_quoted(joined(program.command_names(), " ")) + " ;;\n";
    }
  }
  return out;
}

}  // namespace

std::string render_bash_completion(const ProgramDefinition& program) {
  const std::string name(program.name);
  const std::string function = "_tavrin_cli";
  std::string out;
  out += "# bash completion for " + name + "                    -*- shell-script -*-\n";
  out += "# Generated from the program's grammar table when it was built; do not edit.\n\n";

  out += "# The options of a scope: the program's own ('') or a command's.\n";
  out += function + "_options() {\n  case $1 in\n" + scope_options_case(program);
  out += "    *) REPLY='' ;;\n  esac\n}\n\n";

  out += "# What option $2 of scope $1 takes: 'flag' (no value), 'text' (nothing to offer),\n";
  out += "# 'path', or 'values' and the values it allows.\n";
  out += function + "_option_value() {\n  case \"$1 $2\" in\n" + option_value_case(program);
  out += "    *) REPLY='flag' ;;\n  esac\n}\n\n";

  out += "# What positional argument $2 (from 0) of command $1 completes to.\n";
  out += function + "_positional() {\n  case \"$1 $2\" in\n" + positional_case(program);
  out += "    *) REPLY='' ;;\n  esac\n}\n\n";

  out += function + "() {\n";
  out += R"(  local cword=$COMP_CWORD cur=${COMP_WORDS[COMP_CWORD]}
  local prefix=$cur option='' command='' in_command=0 after_dashes=0 positionals=0
  local i=1 word REPLY=''
  COMPREPLY=()
  # Bash splits "--option=value" at "=": then the value of that option is completed.
  if [[ $cur == = ]] && ((cword >= 2)); then
    option=${COMP_WORDS[cword - 1]} prefix='' cword=$((cword - 1))
  elif ((cword >= 3)) && [[ ${COMP_WORDS[cword - 1]} == = ]]; then
    option=${COMP_WORDS[cword - 2]} cword=$((cword - 2))
  fi
  # The words before the cursor: program options, the command word, the command's own.
  while ((i < cword)); do
    word=${COMP_WORDS[i]}
    if ((after_dashes)); then
      positionals=$((positionals + 1))
    elif ((in_command)) && [[ $word == -- ]]; then
      after_dashes=1
    elif [[ $word == -?* ]]; then
      if [[ ${COMP_WORDS[i + 1]-} == = ]]; then
        i=$((i + 2))
      else
        )" +
         function + R"(_option_value "$command" "$word"
        if [[ $REPLY != flag ]]; then
          if ((i + 1 == cword)); then
            [[ -n $option ]] || option=$word
          elif [[ ${COMP_WORDS[i + 1]} != -?* ]]; then
            i=$((i + 1))
          fi
        fi
      fi
    elif ((in_command)); then
      positionals=$((positionals + 1))
    else
      command=$word in_command=1
    fi
    i=$((i + 1))
  done
  if [[ -n $option ]]; then
    )" + function +
         R"(_option_value "$command" "$option"
    case $REPLY in
      path)
        compopt -o filenames 2>/dev/null || true
        mapfile -t COMPREPLY < <(compgen -f -- "$prefix")
        ;;
      values\ *) mapfile -t COMPREPLY < <(compgen -W "${REPLY#values }" -- "$prefix") ;;
    esac
    return 0
  fi
  if ((!after_dashes)) && [[ $cur == -* ]]; then
    )" + function +
         R"(_options "$command"
  elif ((!in_command)); then
    REPLY=')" +
         joined(program.command_names(), " ") +
         R"('
  else
    )" + function +
         R"(_positional "$command" "$positionals"
  fi
  mapfile -t COMPREPLY < <(compgen -W "$REPLY" -- "$cur")
  return 0
}
)";
  out += "complete -F " + function + " " + name + "\n";
  return out;
}

}  // namespace tavrin::docs
