#pragma once

#include <string>

#include "cli/grammar.h"

namespace tavrin::docs {

// fish `complete` rules, one per option and command word.
std::string render_fish_completion(const ProgramDefinition& program);

}  // namespace tavrin::docs
