#pragma once

// What the generated completions and the manual read from the grammar table,
// in the words they need: option names as typed and what a value may be.

#include <string>
#include <string_view>
#include <vector>

#include "cli/grammar.h"

namespace tavrin::docs {

// What a completion offers for the value of an option.
enum class ValueCompletion {
  kNone,     // a flag: it takes no value
  kNothing,  // free text or a number: nothing to offer (and no network call to find it)
  kFiles,    // a path: the files and folders on disk
  kListed,   // one of the option's possible values
};

ValueCompletion value_completion(const ArgumentDefinition& argument);

// "--title": the option as typed.
std::string long_option(const ArgumentDefinition& argument);

// The options of a scope in table order, help and version included.
std::vector<const ArgumentDefinition*> options_of(const CommandDefinition& scope);

// The options before the command word that take a value in the next word.
std::vector<std::string> global_options_with_values(const ProgramDefinition& program);

std::string joined(const std::vector<std::string>& words, std::string_view separator);
std::string joined(const std::vector<std::string_view>& words, std::string_view separator);

}  // namespace tavrin::docs
