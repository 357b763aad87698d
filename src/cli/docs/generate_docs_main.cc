// tavrin-cli-docs FOLDER: writes the manual page and the shell completions of
// tavrin-cli into FOLDER, rendered from the same grammar table the parser reads,
// so that they cannot drift from the command line. Run by the build.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "cli/docs/generated_files.h"
#include "cli/grammar_table.h"

namespace {

bool write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tavrin-cli-docs FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::cerr << "tavrin-cli-docs: cannot make " << folder << ": " << error.message() << "\n";
    return 1;
  }
  for (const tavrin::docs::GeneratedFile& file :
       tavrin::docs::generated_files(tavrin::tavrin_grammar())) {
    if (!write_file(folder / file.name, file.text)) {
      std::cerr << "tavrin-cli-docs: cannot write " << (folder / file.name) << "\n";
      return 1;
    }
  }
  return 0;
}
