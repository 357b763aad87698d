#pragma once

#include <string>

#include "cli/grammar.h"

namespace tavrin::docs {

// A zsh completion function (#compdef) built on _arguments.
std::string render_zsh_completion(const ProgramDefinition& program);

}  // namespace tavrin::docs
