/*
 * Maps one program definition to five generated files named after the program: the manual page and
 * the bash, zsh, fish and PowerShell completion scripts. The entry point writes each text under
 * its name into the output folder.
 */
#include "cli/docs/generated_files.h"

#include "cli/docs/bash_completion.h"
#include "cli/docs/fish_completion.h"
#include "cli/docs/manual_page.h"
#include "cli/docs/powershell_completion.h"
#include "cli/docs/zsh_completion.h"

namespace tavrin::docs {

std::vector<GeneratedFile> generated_files(const ProgramDefinition& program) {
  const std::string name(program.name);
  return {
      {name + ".1", render_manual_page(program)},
      {name + ".bash", render_bash_completion(program)},
      {"_" + name, render_zsh_completion(program)},
      {name + ".fish", render_fish_completion(program)},
      {name + ".ps1", render_powershell_completion(program)},
  };
}

}  // namespace tavrin::docs
