// Reads a JSON file, parses it and prints it in the program's pretty form:
// the JSON part of printing a large answer, without the network.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "json/json_reader.h"
#include "json/json_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: json_bench FILE\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "json_bench: cannot open " << argv[1] << "\n";
    return 1;
  }
  file.seekg(0, std::ios::end);
  std::string text(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0);
  if (!file.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    std::cerr << "json_bench: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::optional<tavrin::JsonValue> value = tavrin::parse_json(text);
  if (!value) {
    std::cerr << "json_bench: not JSON\n";
    return 1;
  }
  // The client drops the answer's text once it is parsed; so does this.
  std::string().swap(text);
  std::string out = tavrin::write_pretty_json(*value);
  out.push_back('\n');
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
