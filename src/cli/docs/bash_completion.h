#pragma once

#include <string>

#include "cli/grammar.h"

namespace tavrin::docs {

// A bash completion script: the function _tavrin_cli, registered with `complete -F`.
std::string render_bash_completion(const ProgramDefinition& program);

}  // namespace tavrin::docs
