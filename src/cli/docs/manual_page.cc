#include "cli/docs/manual_page.h"

#include <string_view>
#include <vector>

#include "cli/docs/completion_facts.h"
#include "cli/help_renderer.h"
#include "cli/text_style.h"

namespace tavrin::docs {
namespace {

// Text as roff shows it: backslashes and hyphens escaped, a control character at
// the start of a line disarmed, and `words` in backquotes set in bold.
std::string roff(std::string_view text) {
  std::string out;
  bool in_backquotes = false;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c == '`') {
      out += in_backquotes ? "\\fR" : "\\fB";
      in_backquotes = !in_backquotes;
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::string bold(std::string_view text) { return "\\fB" + roff(text) + "\\fR"; }
std::string italic(std::string_view text) { return "\\fI" + roff(text) + "\\fR"; }

// A sentence from a help text, which the table writes without a final full stop.
std::string sentence(std::string_view text) {
  std::string out = roff(text);
  if (!out.empty() && out.back() != '.') out += '.';
  return out;
}

std::string argument_tag(const ArgumentDefinition& argument) {
  if (argument.positional) {
    return italic(argument.value_name) + (argument.multiple ? "\\&..." : "");
  }
  std::string tag;
  if (argument.short_name != '\0') tag += bold("-" + std::string(1, argument.short_name)) + ", ";
  tag += bold(long_option(argument));
  if (argument.takes_value()) tag += " " + italic(argument.value_name);
  return tag;
}

// The help text, then what the table says of the argument besides.
std::string argument_body(const CommandDefinition& scope, const ArgumentDefinition& argument) {
  std::vector<std::string> sentences;
  if (!argument.help.empty()) sentences.push_back(sentence(argument.help));
  if (argument.multiple) sentences.push_back("One or more.");
  if (argument.required) sentences.push_back("Required.");
  if (!argument.possible_values.empty()) {
    std::vector<std::string> values;
    for (std::string_view value : argument.possible_values) values.push_back(bold(value));
    sentences.push_back("One of " + joined(values, ", ") + ".");
  }
  if (argument.kind == ArgumentKind::kRangedInteger) {
    sentences.push_back("From " + std::to_string(argument.minimum) + " to " +
                        std::to_string(argument.maximum) + ".");
  }
  if (!argument.default_value.empty()) {
    sentences.push_back("Default: " + roff(argument.default_value) + ".");
  }
  for (std::string_view id : argument.excludes) {
    if (const ArgumentDefinition* other = scope.find_id(id)) {
      sentences.push_back("Not together with " + bold(long_option(*other)) + ".");
    }
  }
  return joined(sentences, "\n");
}

std::string arguments_list(const CommandDefinition& scope) {
  std::string out;
  auto add = [&](const ArgumentDefinition& argument) {
    out += ".TP\n" + argument_tag(argument) + "\n";
    const std::string body = argument_body(scope, argument);
    if (!body.empty()) out += body + "\n";
  };
  for (const ArgumentDefinition* argument : scope.positionals()) add(*argument);
  for (const ArgumentDefinition* option : options_of(scope)) add(*option);
  return out;
}

std::string usage(const ProgramDefinition& program, const CommandDefinition* command) {
  return roff(render_usage_line(program, program.name, command, TextStyle(false)));
}

constexpr std::string_view kDescription = R"(.B tavrin\-cli
reads and changes the lists and tasks of a Tavrin account, the to\-do service of the
Morvane account suite.
Sign in once through the browser with
.BR login ,
then run one command at a time from a terminal or a script.
.PP
Every successful run prints exactly one JSON value, pretty\-printed, on standard output.
Every failure prints one line,
.RI "tavrin\-cli: " message ,
on standard error.
Texts meant for the person at the keyboard (the sign\-in address, the question before a
deletion) also go to standard error.
.PP
The options of the program come before the command word; after it, only that command's own
options and arguments are accepted.
An option takes its value from the next word or after an equals sign
.RB ( \-\-title=Milk );
a value that begins with a hyphen must be given with the equals sign.
After a word
.BR \-\- ,
every further word is an argument, not an option.
Lists are named by id or by their exact name.
)";

constexpr std::string_view kEnvironment = R"(.TP
.B APPDATA
The folder that holds the saved token, in
.IR Tavrin/token .
.TP
.B XDG_CONFIG_HOME
Where the token is kept when
.B APPDATA
is not set (not on Windows).
.TP
.B HOME
Where the token is kept, under
.IR .config ,
when neither
.B APPDATA
nor
.B XDG_CONFIG_HOME
is set (not on Windows).
.TP
.BR HTTPS_PROXY ", " HTTP_PROXY ", " ALL_PROXY ", " NO_PROXY
The proxy for https and http requests, the proxy for both, and the hosts reached without one;
the lower\-case spellings are read too.
.TP
.B BROWSER
The program that
.B login
opens the sign\-in address with, instead of
.BR xdg\-open .
.TP
.B NO_COLOR
When set to a value that is not empty, help and error texts carry no emphasis, even on a
terminal.
.TP
.B TERM
When
.BR dumb ,
help and error texts carry no emphasis.
.TP
.B TAVRIN_DEBUG
When set to
.BR http ,
a trace of the HTTP requests is written to standard error.
.TP
.BR COMPUTERNAME ", " HOSTNAME
The computer's name in the device label that
.B login
gives the token.
)";

constexpr std::string_view kFiles = R"(.TP
.I $APPDATA/Tavrin/token
The token that
.B login
saves, that the commands send and that
.B logout
deletes; on Windows
.IR %APPDATA%\eTavrin\etoken .
.TP
.I $XDG_CONFIG_HOME/Tavrin/token
.TQ
.I ~/.config/Tavrin/token
The same file when
.B APPDATA
is not set.
The folder is made readable by its owner only, and the file is replaced through a
temporary file beside it.
.B \-\-token\-file
names another file.
)";

constexpr std::string_view kExitStatus = R"(.TP
.B 0
Success, also for help and version.
.TP
.B 1
The command failed; the reason is on standard error.
.TP
.B 2
The command line was wrong; the usage is on standard error.
.TP
.B 101
The result could not be written, for example because standard output was closed.
.TP
.B 130
.BR check ,
.B uncheck
or
.B delete
was interrupted (Ctrl+C) before it handled every task.
)";

constexpr std::string_view kExamples = R"(Sign in, then show every list:
.PP
.RS
.EX
tavrin\-cli login
tavrin\-cli lists
.EE
.RE
.PP
Open tasks of one list, a new task, and two tasks checked off:
.PP
.RS
.EX
tavrin\-cli items \-\-list Groceries \-\-open
tavrin\-cli add \-\-title Milk \-\-list Groceries \-\-due 2026\-12\-24 \-\-priority high
tavrin\-cli check 41 42
.EE
.RE
.PP
A personal access token from standard input:
.PP
.RS
.EX
tavrin\-cli \-\-scheme token \-\-token\-stdin lists < my\-token
.EE
.RE
)";

}  // namespace

std::string render_manual_page(const ProgramDefinition& program) {
  const std::string name(program.name);
  std::string upper;
  for (char c : name) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;

  std::string out =
      ".\\\" Generated from the program's grammar table when it was built; do not edit.\n";
  out += ".TH " + roff(upper) + " 1 \"\" \"" + roff(name) + " " + roff(program.version) +
         "\" \"User Commands\"\n";
  out += ".SH NAME\n" + roff(name) + " \\- " + roff(program.description) + "\n";

  out += ".SH SYNOPSIS\n";
  out += usage(program, nullptr) + " [\\fIARGUMENTS\\fR]\n";
  for (const CommandDefinition& command : program.commands) {
    out += ".br\n" + usage(program, &command) + "\n";
  }

  out += ".SH DESCRIPTION\n" + std::string(kDescription);

  out += ".SH GLOBAL OPTIONS\nThese come before the command word.\n";
  out += arguments_list(program.top_level);

  out += ".SH COMMANDS\n";
  for (const CommandDefinition& command : program.commands) {
    out += ".SS " + bold(command.name) + "\n";
    out += sentence(command.description) + "\n.PP\n";
    out += "Usage: " + usage(program, &command) + "\n";
    out += arguments_list(command);
  }

  out += ".SH ENVIRONMENT\n" + std::string(kEnvironment);
  out += ".SH FILES\n" + std::string(kFiles);
  out += ".SH EXIT STATUS\n" + std::string(kExitStatus);
  out += ".SH EXAMPLES\n" + std::string(kExamples);
  return out;
}

}  // namespace tavrin::docs
