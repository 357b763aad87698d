// Reads a JSON file and prints it in the program's pretty form, in pieces as
// the program does: the JSON part of printing a large answer, without the
// network. With --value it parses the text into a JsonValue first (as error
// replies and edited values are printed); by default it checks the text and
// prints it as it reads it again (as answers printed unchanged are).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "json/json_reader.h"
#include "json/json_text.h"
#include "json/json_writer.h"

namespace {

bool write_out(std::string_view piece) {
  return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
}

}  // namespace

int main(int argc, char** argv) {
  const bool as_value = argc == 3 && std::string_view(argv[1]) == "--value";
  if (argc != 2 && !as_value) {
    std::cerr << "usage: json_bench [--value] FILE\n";
    return 2;
  }
  const char* path = argv[argc - 1];
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::cerr << "json_bench: cannot open " << path << "\n";
    return 1;
  }
  file.seekg(0, std::ios::end);
  std::string text(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0);
  if (!file.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    std::cerr << "json_bench: cannot read " << path << "\n";
    return 1;
  }
  if (as_value) {
    std::optional<tavrin::JsonValue> value = tavrin::parse_json(text);
    if (!value) {
      std::cerr << "json_bench: not JSON\n";
      return 1;
    }
    // The client drops the answer's text once it is parsed; so does this.
    std::string().swap(text);
    return tavrin::write_pretty_json(*value, "\n", write_out) ? 0 : 1;
  }
  std::optional<tavrin::JsonText> checked = tavrin::JsonText::check(std::move(text));
  if (!checked) {
    std::cerr << "json_bench: not JSON\n";
    return 1;
  }
  return tavrin::write_pretty_json(*checked, "\n", write_out) ? 0 : 1;
}
