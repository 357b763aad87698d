/*
 * Parses a command line's words against a ProgramDefinition in a single left-to-right pass,
 * yielding the parsed words, a help or version request, or the first usage error met. A Reader
 * first reads program options up to the first plain word, which must name a command, then reads
 * that command's options and positionals into a second scope. Every option word is matched against
 * the current scope's definitions, and its value is converted by kind before it is stored. Only
 * after reading are exclusions and required arguments checked, program scope before command scope,
 * and defaults are filled in last.
 */
#include "cli/argument_parser.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "cli/integer_parsing.h"
#include "cli/similar_names.h"
#include "platform/platform.h"

namespace tavrin {

// Appends an entry with no values yet. The returned reference points into the vector, so it is
// only good until the next add.
ParsedArgument& ParsedArguments::add(const ArgumentDefinition& definition) {
  arguments_.push_back(ParsedArgument{&definition, {}});
  return arguments_.back();
}

// Linear search returning the first entry with that id. The Reader checks find before every add,
// so each id appears at most once.
ParsedArgument* ParsedArguments::find(std::string_view id) {
  for (ParsedArgument& argument : arguments_) {
    if (argument.definition->id == id) return &argument;
  }
  return nullptr;
}

const ParsedArgument* ParsedArguments::find(std::string_view id) const {
  for (const ParsedArgument& argument : arguments_) {
    if (argument.definition->id == id) return &argument;
  }
  return nullptr;
}

// True for any present argument, including one that carries values, since only presence is tested.
bool ParsedArguments::flag(std::string_view id) const { return find(id) != nullptr; }

// Gives nullopt when the id is absent, has no values, or its first value holds another alternative
// than T; asking integer() of a path argument yields nullopt, not an error.
template <class T>
std::optional<T> ParsedArguments::first_value(std::string_view id) const {
  const ParsedArgument* argument = find(id);
  if (argument == nullptr || argument->values.empty()) return std::nullopt;
  if (const T* value = std::get_if<T>(&argument->values.front())) return *value;
  return std::nullopt;
}

std::optional<std::string> ParsedArguments::text(std::string_view id) const {
  return first_value<std::string>(id);
}

std::optional<std::filesystem::path> ParsedArguments::path(std::string_view id) const {
  return first_value<std::filesystem::path>(id);
}

std::optional<std::uint64_t> ParsedArguments::unsigned64(std::string_view id) const {
  return first_value<std::uint64_t>(id);
}

std::optional<std::int64_t> ParsedArguments::integer(std::string_view id) const {
  return first_value<std::int64_t>(id);
}

// Collects every uint64 value in order and skips the other alternatives; an absent id gives an
// empty vector.
std::vector<std::uint64_t> ParsedArguments::unsigned64_list(std::string_view id) const {
  std::vector<std::uint64_t> numbers;
  if (const ParsedArgument* argument = find(id)) {
    for (const ArgumentValue& value : argument->values) {
      if (const auto* number = std::get_if<std::uint64_t>(&value)) numbers.push_back(*number);
    }
  }
  return numbers;
}

namespace {

// Shared by every step that rejects a word failing the UTF-8 test, so the bad bytes are never
// quoted back.
constexpr std::string_view kInvalidUtf8 = "invalid UTF-8 was detected in one or more arguments";

// "-x", "--name", "--name=value"; a lone "-" is a value, "--" is handled apart.
bool is_option_word(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

// The text is not escaped, so an embedded quote shows as it is.
std::string quote(std::string_view text) { return "'" + std::string(text) + "'"; }

// Separates names with ", ", so {"a", "b"} gives "a, b" and an empty list gives "".
std::string joined(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::string_view name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

// The exclusion holds both ways: it is enough for either definition to list the other's id.
bool excludes(const ArgumentDefinition& a, const ArgumentDefinition& b) {
  auto names = [](const ArgumentDefinition& from, const ArgumentDefinition& other) {
    return std::find(from.excludes.begin(), from.excludes.end(), other.id) != from.excludes.end();
  };
  return names(a, b) || names(b, a);
}

using Stop = std::optional<ParseOutcome>;

// One pass over the words, left to right; the first problem met ends it.
class Reader {
 public:
  // The Reader keeps references to the program, name and words, so it must not outlive them.
  Reader(const ProgramDefinition& program, std::string_view program_name,
         const std::vector<std::string>& words)
      : program_(program), program_name_(program_name), words_(words) {}

  ParseOutcome read();

 private:
  // One level of reading: the top level and the command each have their own. definition is what
  // words are matched against, usage is what errors name, parsed receives the values, and
  // next_positional indexes into definition->positionals().
  struct Scope {
    const CommandDefinition* definition = nullptr;
    const CommandDefinition* usage = nullptr;  // nullptr at the top level
    ParsedArguments* parsed = nullptr;
    bool only_positionals = false;
    std::size_t next_positional = 0;
  };

  Stop read_up_to_command(Scope& top, const CommandDefinition*& command);
  Stop read_command(Scope& scope);
  Stop read_option_word(Scope& scope, std::string_view word);
  Stop read_long(Scope& scope, std::string_view word);
  Stop read_short(Scope& scope, std::string_view word);
  Stop read_positional(Scope& scope, std::string_view word);
  Stop apply(Scope& scope, const ArgumentDefinition& definition,
             std::optional<std::string_view> attached);
  Result<ArgumentValue, UsageError> convert(const Scope& scope,
                                            const ArgumentDefinition& definition,
                                            std::string_view value) const;

  UsageError error(const Scope& scope, std::string message,
                   std::vector<std::string> tips = {}) const;
  UsageError unknown_option(const Scope& scope, std::string_view word,
                            std::string_view long_name) const;
  UsageError unexpected_word(const Scope& scope, std::string_view word) const;
  UsageError missing_value(const Scope& scope, const ArgumentDefinition& definition) const;
  UsageError unrecognized_command(const Scope& scope, std::string_view word) const;
  bool is_known_option(const Scope& scope, std::string_view word) const;
  bool can_take_positional(const Scope& scope) const;

  std::optional<UsageError> check_after_reading(const Scope& top, const Scope& own) const;
  std::optional<UsageError> check_exclusions(const Scope& scope) const;
  std::optional<UsageError> check_required(const Scope& scope) const;
  void fill_defaults(Scope& scope) const;
  HelpRequest help_asked_by(const ParsedArguments& arguments) const;

  const ProgramDefinition& program_;
  std::string_view program_name_;
  const std::vector<std::string>& words_;
  // Index of the next unread word. It is shared by both scopes, and apply advances it when it
  // takes the following word as a value.
  std::size_t next_ = 0;
};

ParseOutcome Reader::read() {
  // No words at all asks for the program's help, which the caller shows as an error.
  if (words_.empty()) return HelpRequest{nullptr, true};
  ParsedCommandLine result;
  Scope top{&program_.top_level, nullptr, &result.program};
  if (Stop stop = read_up_to_command(top, result.command)) return std::move(*stop);
  // For a command the same definition both matches words and names the usage line in errors.
  Scope own{result.command, result.command, &result.arguments};
  if (result.command != nullptr) {
    if (Stop stop = read_command(own)) return std::move(*stop);
    // A help-printing command returns before the checks, so its missing or conflicting arguments
    // are never reported.
    if (result.command->prints_help) return help_asked_by(result.arguments);
  }
  // When no command word was read, own.definition is null and this reports the missing subcommand.
  if (auto problem = check_after_reading(top, own)) return std::move(*problem);
  // Defaults come after the checks, so a defaulted value never satisfies a required argument and
  // never conflicts in an exclusion.
  fill_defaults(top);
  fill_defaults(own);
  return result;
}

// Reads program options until the first plain word, which must be a command. It leaves next_ just
// past that word for read_command. A trailing "--" ends reading with no command, which later
// becomes the missing-subcommand error.
Stop Reader::read_up_to_command(Scope& top, const CommandDefinition*& command) {
  while (next_ < words_.size()) {
    const std::string_view word = words_[next_++];
    if (word == "--") {
      // Only positional words may follow, and the top level takes none.
      if (next_ < words_.size()) return unexpected_word(top, words_[next_]);
      return std::nullopt;
    }
    if (is_option_word(word)) {
      if (Stop stop = read_option_word(top, word)) return stop;
      continue;
    }
    // The UTF-8 test comes before the lookup, so unrecognized_command never quotes invalid bytes.
    if (!is_valid_utf8(word)) return error(top, std::string(kInvalidUtf8));
    command = program_.find_command(word);
    if (command == nullptr) return unrecognized_command(top, word);
    return std::nullopt;
  }
  return std::nullopt;
}

// Exclusions, then presence: the program's options first, then the command's.
std::optional<UsageError> Reader::check_after_reading(const Scope& top, const Scope& own) const {
  if (auto problem = check_exclusions(top)) return problem;
  if (auto problem = check_required(top)) return problem;
  if (own.definition == nullptr) {
    return error(top, quote(program_name_) +
                          " requires a subcommand but one was not provided\n  [subcommands: " +
                          joined(program_.command_names()) + "]");
  }
  if (auto problem = check_exclusions(own)) return problem;
  return check_required(own);
}

// Only the first "--" switches to positionals; after that, every word, including another "--" or
// "-x", goes to read_positional.
Stop Reader::read_command(Scope& scope) {
  while (next_ < words_.size()) {
    const std::string_view word = words_[next_++];
    if (!scope.only_positionals && word == "--") {
      scope.only_positionals = true;
      continue;
    }
    Stop stop = !scope.only_positionals && is_option_word(word) ? read_option_word(scope, word)
                                                                : read_positional(scope, word);
    if (stop) return stop;
  }
  return std::nullopt;
}

Stop Reader::read_option_word(Scope& scope, std::string_view word) {
  // Everything else that passed is_option_word, such as "-v" or "-vn", is read as short letters.
  return word.starts_with("--") ? read_long(scope, word) : read_short(scope, word);
}

// Splits at the first '=': "--level=3" gives name "level" and value "3", and "--level=" gives an
// attached empty value. Only the name is UTF-8 tested here, because convert tests the value.
Stop Reader::read_long(Scope& scope, std::string_view word) {
  const std::string_view body = word.substr(2);
  const std::size_t equals = body.find('=');
  const std::string_view name = body.substr(0, equals);
  std::optional<std::string_view> attached;
  if (equals != std::string_view::npos) attached = body.substr(equals + 1);
  if (!is_valid_utf8(name)) return error(scope, std::string(kInvalidUtf8));
  const ArgumentDefinition* definition = scope.definition->find_long(name);
  if (definition == nullptr) return unknown_option(scope, word, name);
  return apply(scope, *definition, attached);
}

Stop Reader::read_short(Scope& scope, std::string_view word) {
  // A cluster such as -hV is read letter by letter, as its flags would be one by one.
  for (std::size_t i = 1; i < word.size(); ++i) {
    const ArgumentDefinition* definition = scope.definition->find_short(word[i]);
    // An unknown first letter reports the whole word, so "-zq" is reported as '-zq'.
    if (definition == nullptr && i == 1) return unknown_option(scope, word, "");
    // A later unknown letter is reported alone, so "-hz" is reported as '-z'.
    if (definition == nullptr) return unknown_option(scope, "-" + std::string(1, word[i]), "");
    std::optional<std::string_view> attached;
    // A letter followed by '=' takes the rest of the word, so in "-vn=5" the letter n gets "5".
    if (i + 1 < word.size() && word[i + 1] == '=') attached = word.substr(i + 2);
    if (Stop stop = apply(scope, *definition, attached)) return stop;
    // The attached value consumed the rest of the cluster, so no letters remain to read.
    if (attached) break;
  }
  return std::nullopt;
}

Stop Reader::read_positional(Scope& scope, std::string_view word) {
  // A fresh list is taken on each call; its order decides which definition each successive word
  // fills.
  const std::vector<const ArgumentDefinition*> positionals = scope.definition->positionals();
  // Once every positional slot is filled, any further plain word is rejected.
  if (scope.next_positional >= positionals.size()) return unexpected_word(scope, word);
  const ArgumentDefinition& definition = *positionals[scope.next_positional];
  auto converted = convert(scope, definition, word);
  if (!converted) return std::move(converted).error();
  ParsedArgument* parsed = scope.parsed->find(definition.id);
  if (parsed == nullptr) parsed = &scope.parsed->add(definition);
  parsed->values.push_back(std::move(*converted));
  // A multiple positional keeps the slot, so it collects every remaining plain word into one
  // entry.
  if (!definition.multiple) ++scope.next_positional;
  return std::nullopt;
}

// Handles one matched option: it rejects repeats, returns help or version at once, records flags,
// and takes a value from the attached text or the next word.
Stop Reader::apply(Scope& scope, const ArgumentDefinition& definition,
                   std::optional<std::string_view> attached) {
  const std::string shown = argument_display(definition);
  // Any second use of an id is refused, even for a plain flag such as "-v -v".
  if (scope.parsed->find(definition.id) != nullptr) {
    return error(scope, "the argument " + quote(shown) + " cannot be used multiple times");
  }
  if (!definition.takes_value()) {
    // A flag given "=", as in "--verbose=1", is refused instead of ignoring the value.
    if (attached) {
      if (!is_valid_utf8(*attached)) return error(scope, std::string(kInvalidUtf8));
      return error(scope, "unexpected value " + quote(*attached) + " for " + quote(shown) +
                              " found; no more were expected");
    }
    // Help and version end reading at once, so words after them are never examined and they are
    // not recorded.
    if (definition.kind == ArgumentKind::kHelp) return HelpRequest{scope.usage, false};
    if (definition.kind == ArgumentKind::kVersion) return VersionRequest{};
    scope.parsed->add(definition);
    return std::nullopt;
  }
  std::string_view value;
  if (attached) {
    value = *attached;
  } else if (next_ < words_.size() && !is_option_word(words_[next_])) {
    value = words_[next_++];
  } else {
    return missing_value(scope, definition);
  }
  auto converted = convert(scope, definition, value);
  if (!converted) return std::move(converted).error();
  scope.parsed->add(definition).values.push_back(std::move(*converted));
  return std::nullopt;
}

// Turns a word into the alternative for its kind. Paths skip the UTF-8 test and go through the
// platform's system-string conversion, while every other kind must be valid UTF-8.
Result<ArgumentValue, UsageError> Reader::convert(const Scope& scope,
                                                  const ArgumentDefinition& definition,
                                                  std::string_view value) const {
  if (definition.kind == ArgumentKind::kPath) {
    return ArgumentValue(platform::path_from_system_string(std::string(value)));
  }
  if (!is_valid_utf8(value)) return error(scope, std::string(kInvalidUtf8));
  const std::string invalid =
      "invalid value " + quote(value) + " for " + quote(argument_display(definition));
  // Adds the integer parser's reason for a failed integer parse to the common message.
  auto refused = [&](IntegerError reason) {
    return error(scope, invalid + ": " + std::string(integer_error_reason(reason)));
  };
  switch (definition.kind) {
    case ArgumentKind::kUnsigned64: {
      auto number = parse_unsigned64(value);
      if (!number) return refused(number.error());
      return ArgumentValue(*number);
    }
    case ArgumentKind::kRangedInteger: {
      auto number = parse_signed64(value);
      if (!number) return refused(number.error());
      const std::int64_t n = *number;
      // The bounds are inclusive: with minimum 1 and maximum 9, "0" gives "0 is not in 1..=9".
      if (n < definition.minimum || n > definition.maximum) {
        return error(scope, invalid + ": " + std::to_string(n) + " is not in " +
                                std::to_string(definition.minimum) +
                                "..=" + std::to_string(definition.maximum));
      }
      return ArgumentValue(n);
    }
    case ArgumentKind::kValueList: {
      const auto& allowed = definition.possible_values;
      // Matching is exact, so with "fast" allowed, "Fast" is refused, with a similar-value tip
      // when one is found.
      if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) {
        return ArgumentValue(std::string(value));
      }
      std::vector<std::string> tips;
      if (auto similar = most_similar_name(value, allowed)) {
        tips.push_back("a similar value exists: " + quote(*similar));
      }
      return error(scope, invalid + "\n  [possible values: " + joined(allowed) + "]",
                   std::move(tips));
    }
    case ArgumentKind::kCommandWord:
      // The word must name a known command; the value is kept as text, and help_asked_by looks it
      // up again.
      if (program_.find_command(value) == nullptr) return unrecognized_command(scope, value);
      return ArgumentValue(std::string(value));
    default:
      return ArgumentValue(std::string(value));
  }
}

// Each error carries the scope's usage, so the usage line shown is the command's, or the program's
// at the top level.
UsageError Reader::error(const Scope& scope, std::string message,
                         std::vector<std::string> tips) const {
  return UsageError{std::move(message), std::move(tips), scope.usage};
}

// Tips in priority order: a non-generated program option misplaced after the command word, then a
// similar long name in this scope, then, only if there is no other tip, escaping with "--" when a
// positional slot is still open. For short words long_name is empty.
UsageError Reader::unknown_option(const Scope& scope, std::string_view word,
                                  std::string_view long_name) const {
  if (!is_valid_utf8(word)) return error(scope, std::string(kInvalidUtf8));
  std::vector<std::string> tips;
  const ArgumentDefinition* program_option =
      scope.usage != nullptr ? program_.top_level.find_long(long_name) : nullptr;
  if (program_option != nullptr && !program_option->is_generated()) {
    tips.push_back(quote("--" + std::string(long_name)) +
                   " is an option of the program itself; give it before the command word");
  } else if (!long_name.empty()) {
    std::vector<std::string_view> names;
    // Positionals are left out, so only option names are offered as similar.
    for (const ArgumentDefinition& argument : scope.definition->arguments) {
      if (!argument.positional) names.push_back(argument.long_name);
    }
    if (auto similar = most_similar_name(long_name, names)) {
      tips.push_back("a similar argument exists: " + quote("--" + std::string(*similar)));
    }
  }
  if (tips.empty() && can_take_positional(scope)) {
    tips.push_back("to pass " + quote(word) + " as a value, use " +
                   quote("-- " + std::string(word)));
  }
  return error(scope, "unexpected argument " + quote(word) + " found", std::move(tips));
}

UsageError Reader::unexpected_word(const Scope& scope, std::string_view word) const {
  if (!is_valid_utf8(word)) return error(scope, std::string(kInvalidUtf8));
  return error(scope, "unexpected argument " + quote(word) + " found");
}

// When the next word is neither "--" nor a known option of this scope, the tip attaches it with
// '='; "--offset -5" suggests '--offset=-5'. utf8_lossy is used because that word has not been
// UTF-8 tested.
UsageError Reader::missing_value(const Scope& scope, const ArgumentDefinition& definition) const {
  std::vector<std::string> tips;
  if (next_ < words_.size()) {
    const std::string_view next = words_[next_];
    if (next != "--" && !is_known_option(scope, next)) {
      tips.push_back("to pass " + quote(utf8_lossy(next)) + " as the value, use " +
                     quote("--" + std::string(definition.long_name) + "=" + utf8_lossy(next)));
    }
  }
  return error(
      scope,
      "a value is required for " + quote(argument_display(definition)) + " but none was supplied",
      std::move(tips));
}

UsageError Reader::unrecognized_command(const Scope& scope, std::string_view word) const {
  std::vector<std::string> tips;
  if (auto similar = most_similar_name(word, program_.command_names())) {
    tips.push_back("a similar subcommand exists: " + quote(*similar));
  }
  return error(scope, "unrecognized subcommand " + quote(word), std::move(tips));
}

// "--name=value" is matched by its name part; for a short word only the letter after the dash is
// looked up.
bool Reader::is_known_option(const Scope& scope, std::string_view word) const {
  if (word.starts_with("--")) {
    const std::string_view body = word.substr(2);
    return scope.definition->find_long(body.substr(0, body.find('='))) != nullptr;
  }
  return word.size() > 1 && scope.definition->find_short(word[1]) != nullptr;
}

// After "--" the tip to insert "--" would not help, and with no open slot the word would still be
// refused.
bool Reader::can_take_positional(const Scope& scope) const {
  if (scope.only_positionals) return false;
  const auto positionals = scope.definition->positionals();
  return scope.next_positional < positionals.size();
}

// Pairs are tried in order of appearance, so the first conflict by the later argument's position
// is reported. With --a --b --c, where c excludes a, the error is that '--c' cannot be used with
// '--a'.
std::optional<UsageError> Reader::check_exclusions(const Scope& scope) const {
  const auto& present = scope.parsed->in_order();
  // The later of the two is the one reported as not fitting with the earlier.
  for (std::size_t later = 1; later < present.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (!excludes(*present[later].definition, *present[earlier].definition)) continue;
      return error(scope, "the argument " + quote(argument_display(*present[later].definition)) +
                              " cannot be used with " +
                              quote(argument_display(*present[earlier].definition)));
    }
  }
  return std::nullopt;
}

// Gathers every missing required argument, one per line in usage order, so a single error names
// them all.
std::optional<UsageError> Reader::check_required(const Scope& scope) const {
  std::string missing;
  for (const ArgumentDefinition* argument : scope.definition->usage_arguments()) {
    if (argument->required && scope.parsed->find(argument->id) == nullptr) {
      missing += "\n  " + argument_display(*argument);
    }
  }
  if (missing.empty()) return std::nullopt;
  return error(scope, "the following required arguments were not provided:" + missing);
}

// An empty default_value means no default. Defaults go through convert like typed words, and one
// that fails conversion is skipped, leaving the argument absent.
void Reader::fill_defaults(Scope& scope) const {
  if (scope.definition == nullptr) return;
  for (const ArgumentDefinition& argument : scope.definition->arguments) {
    if (argument.default_value.empty() || scope.parsed->find(argument.id) != nullptr) continue;
    auto converted = convert(scope, argument, argument.default_value);
    if (converted) {
      scope.parsed->add(argument).values.push_back(std::move(*converted));
    }
  }
}

// The first command-word argument with a value names the command whose help is shown; without one,
// the program's help is shown.
HelpRequest Reader::help_asked_by(const ParsedArguments& arguments) const {
  for (const ParsedArgument& argument : arguments.in_order()) {
    if (argument.definition->kind != ArgumentKind::kCommandWord || argument.values.empty())
      continue;
    if (const auto* name = std::get_if<std::string>(&argument.values.front())) {
      return HelpRequest{program_.find_command(*name), false};
    }
  }
  return HelpRequest{nullptr, false};
}

}  // namespace

// A new Reader is made for each call, because next_ and the scopes hold reading state.
ParseOutcome parse_arguments(const ProgramDefinition& program, std::string_view program_name,
                             const std::vector<std::string>& words) {
  return Reader(program, program_name, words).read();
}

}  // namespace tavrin
