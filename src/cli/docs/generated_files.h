#pragma once

// The files made from the grammar table at build time: the manual page and the
// shell completions, each with the name the build installs it from.

#include <string>
#include <vector>

#include "cli/grammar.h"

namespace tavrin::docs {

struct GeneratedFile {
  std::string name;
  std::string text;
};

std::vector<GeneratedFile> generated_files(const ProgramDefinition& program);

}  // namespace tavrin::docs
