/*
 * Checks the shell completion scripts and the manual page that generated_files builds from the
 * grammar table. There is one Case row per output file. Each row says how to cut out the part of
 * that file belonging to one scope, and how an option, a value list and a command word are spelled
 * in that file's syntax. The first test walks every scope and every named option of the grammar
 * through each row and searches for those spellings. The other tests pin exact text: the bash
 * value lists, the manual's title line and section order, and the PowerShell completer
 * registration.
 */
#include "cli/docs/generated_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/grammar_table.h"

namespace tavrin::docs {
namespace {

// Generates every file afresh and matches the name exactly. An unknown name records a test failure
// and returns "", so the caller's later searches fail instead of crashing.
std::string text_of(std::string_view name) {
  for (const GeneratedFile& file : generated_files(tavrin_grammar())) {
    if (file.name == name) return file.text;
  }
  ADD_FAILURE() << "no generated file " << name;
  return "";
}

// The text from the first `start` up to the next `end` after it (or the end).
std::string between(const std::string& text, const std::string& start, const std::string& end) {
  // A missing start gives "", which callers treat as a missing section. The end search begins
  // after start, so an end that also begins start, such as "\n# ", cannot match start itself.
  // Example: between("a[b]c", "[", "]") finds from 1 and to 3, giving "[b".
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return "";
  const std::size_t to = text.find(end, from + start.size());
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The separator goes only between words, while before and after wrap each word. For example,
// joined({"low", "high"}, ", ", "'", "'") gives "'low', 'high'", and an empty list gives "".
std::string joined(const std::vector<std::string_view>& words, const std::string& separator,
                   const std::string& before = "", const std::string& after = "") {
  std::string out;
  for (std::string_view word : words) {
    if (!out.empty()) out += separator;
    out += before + std::string(word) + after;
  }
  return out;
}

// Hyphens as roff writes them.
std::string roff(std::string_view text) {
  std::string shown;
  // Each '-' becomes a backslash and hyphen, so "create-list" becomes "create\-list" and matches
  // the manual's escaped text.
  for (char c : text) shown += c == '-' ? std::string("\\-") : std::string(1, c);
  return shown;
}

// How one generated file shows the grammar: where a scope's options are
// ("" is the program's own), how an option and a value list are written there,
// and how a command word is offered.
struct Case {
  std::string file;
  // Takes the whole file and a scope name and returns the text holding that scope's options. It
  // returns "" when the scope cannot be found.
  std::function<std::string(const std::string& text, std::string_view scope)> section;
  std::function<std::string(std::string_view long_name)> option;
  // Left null for a file that does not list values beside the option; the test then skips the
  // value check for that file.
  std::function<std::string(const std::vector<std::string_view>& values)> values;
  std::function<std::string(std::string_view command)> command;
};

// Each file name must equal a GeneratedFile name exactly, or text_of fails the test.
const Case kCases[] = {
    {"tavrin-cli.bash",
     [](const std::string& text, std::string_view scope) {
       // The words of the list, each with a blank on either side.
       std::string line = between(text, "    '" + std::string(scope) + "') REPLY='", "\n");
       // Turning the quotes into blanks lets the option spelling " --name " also match the first
       // and last words of the REPLY list, which otherwise touch a quote.
       for (char& c : line) c = c == '\'' ? ' ' : c;
       return line;
     },
     [](std::string_view name) { return " --" + std::string(name) + " "; },
     // Values are listed under the option-value case, not the options line.
     nullptr,
     [](std::string_view command) { return "    '" + std::string(command) + "') REPLY='"; }},
    {"_tavrin-cli",
     [](const std::string& text, std::string_view scope) {
       // The program's own options sit between the function's opening line and its state dispatch.
       // A command's options sit in its case branch, up to the first ";;".
       return scope.empty() ? between(text, "_tavrin-cli() {", "if [[ $state")
                            : between(text, "      (" + std::string(scope) + ")\n", ";;");
     },
     [](std::string_view name) { return "--" + std::string(name); },
     [](const std::vector<std::string_view>& values) { return "(" + joined(values, " ") + ")"; },
     [](std::string_view command) { return "    '" + std::string(command) + ":"; }},
    {"tavrin-cli.fish",
     [](const std::string& text, std::string_view scope) {
       // The program options follow the comment about the command word. Each command's block
       // starts at a comment line naming it and ends at the first blank line.
       return scope.empty() ? between(text, "# Before the command word", "\n# ")
                            : between(text, "\n# " + std::string(scope) + "\n", "\n\n");
     },
     [](std::string_view name) { return " -l " + std::string(name); },
     [](const std::vector<std::string_view>& values) { return "-a '" + joined(values, " ") + "'"; },
     [](std::string_view command) {
       return "-n __tavrin_cli_needs_command -a '" + std::string(command) + "'";
     }},
    {"tavrin-cli.ps1",
     [](const std::string& text, std::string_view scope) {
       // Every scope is a key in one table, the program's own written as '', and its array ends at
       // the closing parenthesis at that indent.
       return between(text, "        '" + std::string(scope) + "' = @(\n", "        )\n");
     },
     [](std::string_view name) { return "Name = '--" + std::string(name) + "'"; },
     [](const std::vector<std::string_view>& values) {
       return "Values = @(" + joined(values, ", ", "'", "'") + ")";
     },
     [](std::string_view command) { return "        '" + std::string(command) + "' = '"; }},
    {"tavrin-cli.1",
     [](const std::string& text, std::string_view scope) {
       // The global options are the whole GLOBAL OPTIONS section. A command's options run from its
       // .SS heading to the next line starting with .SS or .SH, which "\n.S" finds.
       return scope.empty() ? between(text, ".SH GLOBAL OPTIONS", ".SH COMMANDS")
                            : between(text, ".SS \\fB" + roff(scope) + "\\fR\n", "\n.S");
     },
     [](std::string_view name) { return "\\fB" + roff("--" + std::string(name)) + "\\fR"; },
     [](const std::vector<std::string_view>& values) {
       // Values are bold and separated by commas, so {"low", "high"} gives "One of \fBlow\fR,
       // \fBhigh\fR".
       return "One of " + joined(values, ", ", "\\fB", "\\fR");
     },
     [](std::string_view command) { return ".SS \\fB" + roff(command) + "\\fR\n"; }},
};

TEST(GeneratedFiles, EveryCommandAndOptionOfTheGrammarIsInEachFile) {
  const ProgramDefinition& grammar = tavrin_grammar();
  // The top level is checked like a command under its own name, so the global options are covered
  // too.
  std::vector<const CommandDefinition*> scopes = {&grammar.top_level};
  for (const CommandDefinition& command : grammar.commands) scopes.push_back(&command);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::string text = text_of(c.file);
    for (const CommandDefinition& command : grammar.commands) {
      // Every command word, help included, must be offered somewhere in each file.
      EXPECT_NE(text.find(c.command(command.name)), std::string::npos) << command.name;
    }
    for (const CommandDefinition* scope : scopes) {
      SCOPED_TRACE("scope '" + std::string(scope->name) + "'");
      const std::string section = c.section(text, scope->name);
      // An empty section ends the whole test, since every option search in it would fail anyway.
      ASSERT_FALSE(section.empty());
      for (const ArgumentDefinition& argument : scope->arguments) {
        // Positional arguments have no --name spelling, so only options are searched for.
        if (argument.positional) continue;
        EXPECT_NE(section.find(c.option(argument.long_name)), std::string::npos)
            << argument.long_name << " in:\n"
            << section;
        // The values are searched within the section, joined in the grammar's order. This happens
        // only for files that show values and options that have them.
        if (c.values && !argument.possible_values.empty()) {
          EXPECT_NE(section.find(c.values(argument.possible_values)), std::string::npos)
              << argument.long_name;
        }
      }
    }
  }
}

TEST(GeneratedFiles, BashOffersTheValueListsAndFilesForTheTokenFile) {
  const std::string text = text_of("tavrin-cli.bash");
  for (const char* line :
       {"    ' --scheme') REPLY='values bearer token' ;;\n",
        "    'add --priority') REPLY='values low medium high' ;;\n",
        "    'edit --priority') REPLY='values low medium high' ;;\n",
        "    ' --token-file') REPLY='path' ;;\n", "complete -F _tavrin_cli tavrin-cli\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST(GeneratedFiles, ManualCarriesTheVersionAndEverySection) {
  const std::string text = text_of("tavrin-cli.1");
  EXPECT_NE(text.find(".TH TAVRIN\\-CLI 1 \"\" \"tavrin\\-cli " +
                      std::string(tavrin_grammar().version) + "\""),
            std::string::npos);
  std::size_t last = 0;
  for (const char* heading :
       {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH GLOBAL OPTIONS", ".SH COMMANDS",
        ".SH ENVIRONMENT", ".SH FILES", ".SH EXIT STATUS", ".SH EXAMPLES"}) {
    const std::size_t at = text.find(heading);
    EXPECT_NE(at, std::string::npos) << heading;
    EXPECT_GT(at, last) << heading << " out of order";
    if (at != std::string::npos) last = at;
  }
  // Usage lines are the ones help shows.
  EXPECT_NE(text.find("\n.br\ntavrin\\-cli add [OPTIONS] \\-\\-title <TITLE>\n"),
            std::string::npos);
}

TEST(GeneratedFiles, PowerShellRegistersANativeCompleterForBothNames) {
  EXPECT_NE(text_of("tavrin-cli.ps1")
                .find("Register-ArgumentCompleter -Native -CommandName 'tavrin-cli', "
                      "'tavrin-cli.exe' -ScriptBlock {"),
            std::string::npos);
}

}  // namespace
}  // namespace tavrin::docs
