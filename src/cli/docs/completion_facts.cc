/*
 * Turns the grammar table's argument definitions into what the completion scripts and manual page
 * need: the kind of value an option completes to, its name as typed, a scope's options, and the
 * program-level options that consume the next word. Each function keeps no state, and the
 * renderers call them independently.
 */
#include "cli/docs/completion_facts.h"

namespace tavrin::docs {

ValueCompletion value_completion(const ArgumentDefinition& argument) {
  // Flags return kNone before the kind is read.
  if (!argument.takes_value()) return ValueCompletion::kNone;
  switch (argument.kind) {
    case ArgumentKind::kPath:
      return ValueCompletion::kFiles;
    case ArgumentKind::kValueList:
      return ValueCompletion::kListed;
    default:
      return ValueCompletion::kNothing;
  }
}

std::string long_option(const ArgumentDefinition& argument) {
  return "--" + std::string(argument.long_name);
}

std::vector<const ArgumentDefinition*> options_of(const CommandDefinition& scope) {
  std::vector<const ArgumentDefinition*> options;
  for (const ArgumentDefinition& argument : scope.arguments) {
    // Positionals are skipped; the pointers are valid only as long as scope is.
    if (!argument.positional) options.push_back(&argument);
  }
  return options;
}

std::vector<std::string> global_options_with_values(const ProgramDefinition& program) {
  std::vector<std::string> names;
  for (const ArgumentDefinition* option : options_of(program.top_level)) {
    if (option->takes_value()) names.push_back(long_option(*option));
  }
  return names;
}

std::string joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += separator;
    text += word;
  }
  return text;
}

std::string joined(const std::vector<std::string_view>& words, std::string_view separator) {
  return joined(std::vector<std::string>(words.begin(), words.end()), separator);
}

}  // namespace tavrin::docs
