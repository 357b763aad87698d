#pragma once

// The engine: reads the words of a command line against a ProgramDefinition and
// yields the parsed words, a request for help or the version, or the first
// usage error met.
//
// Written by hand rather than taken from an argument library: the usage
// errors, their wording and the order in which they are found are part of the
// program's interface, and no library produces them; a small engine over the
// grammar's rows also gives help, completions and the manual from the same data.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/grammar.h"

namespace tavrin {

// Value lists and command words are kept as their text.
using ArgumentValue = std::variant<std::string, std::filesystem::path, std::uint64_t, std::int64_t>;

struct ParsedArgument {
  const ArgumentDefinition* definition = nullptr;
  std::vector<ArgumentValue> values;  // none for a flag
};

// The arguments of one scope, in the order they appeared.
class ParsedArguments {
 public:
  ParsedArgument& add(const ArgumentDefinition& definition);
  ParsedArgument* find(std::string_view id);
  const ParsedArgument* find(std::string_view id) const;
  const std::vector<ParsedArgument>& in_order() const { return arguments_; }

  bool flag(std::string_view id) const;
  std::optional<std::string> text(std::string_view id) const;
  std::optional<std::filesystem::path> path(std::string_view id) const;
  std::optional<std::uint64_t> unsigned64(std::string_view id) const;
  std::vector<std::uint64_t> unsigned64_list(std::string_view id) const;
  std::optional<std::int64_t> integer(std::string_view id) const;

 private:
  template <class T>
  std::optional<T> first_value(std::string_view id) const;

  std::vector<ParsedArgument> arguments_;
};

struct ParsedCommandLine {
  ParsedArguments program;  // the options before the command word
  const CommandDefinition* command = nullptr;
  ParsedArguments arguments;  // the command's own
};

struct HelpRequest {
  const CommandDefinition* command = nullptr;  // nullptr: the program's own help
  bool nothing_given = false;                  // no arguments at all: shown as an error
};

struct VersionRequest {};

struct UsageError {
  std::string message;  // may run over several lines
  std::vector<std::string> tips;
  const CommandDefinition* command = nullptr;  // whose usage line to show; nullptr: the program's
};

using ParseOutcome = std::variant<ParsedCommandLine, HelpRequest, VersionRequest, UsageError>;

// `words` are the arguments after the program's own path; `program_name` is
// the file name the program was started as, for messages that name it.
ParseOutcome parse_arguments(const ProgramDefinition& program, std::string_view program_name,
                             const std::vector<std::string>& words);

}  // namespace tavrin
