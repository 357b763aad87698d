#pragma once

#include <string>

#include "cli/grammar.h"

namespace tavrin::docs {

// The manual page (section 1, roff with the man macros).
std::string render_manual_page(const ProgramDefinition& program);

}  // namespace tavrin::docs
