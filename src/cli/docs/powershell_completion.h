#pragma once

#include <string>

#include "cli/grammar.h"

namespace tavrin::docs {

// A PowerShell script that registers a native argument completer for the program.
std::string render_powershell_completion(const ProgramDefinition& program);

}  // namespace tavrin::docs
