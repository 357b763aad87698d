/*
 * Renders help, usage lines and version text from grammar rows. Each section is a list of Rows
 * whose plain left text is measured and whose styled copy is printed, so style markup never shifts
 * the columns. Help texts are split into words plus whole annotations, then greedily wrapped to
 * kHelpWidth minus the indent. Arguments and options share one left-column width, and when that
 * width exceeds 40 every help text moves below its row, indented by 10.
 */
#include "cli/help_renderer.h"

#include <algorithm>
#include <vector>

#include "base/text.h"

namespace tavrin {
namespace {

// A left column wider than this would squeeze the help texts; they go below it instead.
constexpr std::size_t kWidestLeftColumn = 40;
// Indent of help lines when they sit under a left column wider than kWidestLeftColumn.
constexpr std::size_t kNextLineIndent = 10;

std::size_t width_of(std::string_view text) { return count_scalars(text); }

// One line of a section: what is typed on the left, what it does on the right.
struct Row {
  std::string left;         // plain, for measuring
  std::string styled_left;  // the same with emphasis
  std::vector<std::string> help_units;
};

// Words of a help text; annotations stay whole so that they never break inside.
std::vector<std::string> help_units(std::string_view help,
                                    const std::vector<std::string>& annotations) {
  // Splits on single spaces only: a run of spaces produces no empty words, and the annotations are
  // appended after the words without being split.
  std::vector<std::string> units;
  std::size_t start = 0;
  while (start < help.size()) {
    std::size_t end = help.find(' ', start);
    if (end == std::string_view::npos) end = help.size();
    if (end > start) units.emplace_back(help.substr(start, end - start));
    // Skips the space; after the last word start passes the end and the loop stops.
    start = end + 1;
  }
  units.insert(units.end(), annotations.begin(), annotations.end());
  return units;
}

// Greedy: a unit joins the line if line, space and unit fit; otherwise the line is emitted first.
// With width 10, units ab, cdefg, hi give "ab cdefg" (8), since adding " hi" would make 11. A
// single unit wider than width still gets its own line, unbroken.
std::vector<std::string> wrap(const std::vector<std::string>& units, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& unit : units) {
    if (!line.empty() && width_of(line) + 1 + width_of(unit) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += unit;
  }
  // No units give no lines, so a row without help text prints only its left column.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Descriptions use the full help width with no indent.
std::string wrapped_paragraph(std::string_view text) {
  std::string out;
  for (const std::string& line : wrap(help_units(text, {}), kHelpWidth)) out += line + "\n";
  return out;
}

// Layout: a two-space margin, the left text, padding to help_column, then help. With left_width 20
// the help column is 24, and a 12-wide left gets 24 - 2 - 12 = 10 spaces.
std::string render_rows(const std::vector<Row>& rows, std::size_t left_width) {
  const std::size_t help_column = 2 + left_width + 2;
  const bool help_below = left_width > kWidestLeftColumn;
  const std::size_t indent = help_below ? kNextLineIndent : help_column;
  std::string out;
  for (const Row& row : rows) {
    out += "  " + row.styled_left;
    // Help wraps to the room after the indent: with left_width 20 that is 100 - 24 = 76 columns.
    std::vector<std::string> lines = wrap(row.help_units, kHelpWidth - indent);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i == 0 && !help_below) {
        // Padding is computed from the plain left text, since the styled copy may hold extra
        // characters.
        out += std::string(help_column - 2 - width_of(row.left), ' ') + lines[i];
      } else {
        // Lines after the first, and every line when help goes below, start on a new line at the
        // indent.
        out += "\n" + std::string(indent, ' ') + lines[i];
      }
    }
    out += "\n";
  }
  return out;
}

std::size_t widest(const std::vector<Row>& rows) {
  std::size_t width = 0;
  for (const Row& row : rows) width = std::max(width, width_of(row.left));
  return width;
}

// Default first, then possible values: the scheme option gets [default: bearer] followed by
// [possible values: bearer, token].
std::vector<std::string> annotations(const ArgumentDefinition& argument) {
  std::vector<std::string> notes;
  if (!argument.default_value.empty()) {
    notes.push_back("[default: " + std::string(argument.default_value) + "]");
  }
  if (!argument.possible_values.empty()) {
    std::string values;
    for (std::string_view value : argument.possible_values) {
      if (!values.empty()) values += ", ";
      values += value;
    }
    notes.push_back("[possible values: " + values + "]");
  }
  return notes;
}

Row option_row(const ArgumentDefinition& argument, const TextStyle& style) {
  // Long-only options line up with the long form of those that have a short one.
  const std::string prefix =
      argument.short_name != '\0' ? "-" + std::string(1, argument.short_name) + ", " : "    ";
  const std::string name = "--" + std::string(argument.long_name);
  const std::string value =
      argument.takes_value() ? " <" + std::string(argument.value_name) + ">" : "";
  // Only the "-h" part is styled; the comma and space stay plain, as in the measured prefix.
  const std::string styled_prefix =
      argument.short_name != '\0' ? style.literal(prefix.substr(0, 2)) + ", " : prefix;
  // The <VALUE> placeholder is left unstyled in both copies.
  return Row{prefix + name + value, styled_prefix + style.literal(name) + value,
             help_units(argument.help, annotations(argument))};
}

// A positional looks the same plain and styled.
Row positional_row(const ArgumentDefinition& argument) {
  const std::string shown = argument_display(argument);
  return Row{shown, shown, help_units(argument.help, annotations(argument))};
}

std::string section(std::string_view title, const std::vector<Row>& rows, std::size_t left_width,
                    const TextStyle& style) {
  // An empty section is left out entirely, heading included; otherwise a blank line precedes its
  // heading.
  if (rows.empty()) return "";
  return "\n" + style.heading(title) + "\n" + render_rows(rows, left_width);
}

}  // namespace

// The program scope ends in <COMMAND>; a command scope lists its required options and positionals,
// for example delete gives [OPTIONS] <IDS>... because --yes is optional.
std::string render_usage_line(const ProgramDefinition& program, std::string_view program_name,
                              const CommandDefinition* command, const TextStyle& style) {
  const CommandDefinition& scope = command != nullptr ? *command : program.top_level;
  std::string line = style.literal(program_name);
  if (command != nullptr) line += " " + style.literal(command->name);
  if (scope.has_optional_options()) line += " [OPTIONS]";
  for (const ArgumentDefinition* argument : scope.usage_arguments()) {
    line += " " + argument_display(*argument);
  }
  if (command == nullptr) line += " <COMMAND>";
  return line;
}

// Order: description, blank line, usage line, then the Commands section for the program only, then
// Arguments and Options.
std::string render_help(const ProgramDefinition& program, std::string_view program_name,
                        const CommandDefinition* command, const TextStyle& style) {
  const CommandDefinition& scope = command != nullptr ? *command : program.top_level;
  std::string out =
      wrapped_paragraph(command != nullptr ? command->description : program.description);
  out += "\n" + style.heading("Usage:") + " " +
         render_usage_line(program, program_name, command, style) + "\n";

  if (command == nullptr) {
    std::vector<Row> rows;
    for (const CommandDefinition& each : program.commands) {
      const std::string name(each.name);
      rows.push_back(Row{name, style.literal(name), help_units(each.description, {})});
    }
    out += section("Commands:", rows, widest(rows), style);
  }

  std::vector<Row> arguments;
  std::vector<Row> options;
  for (const ArgumentDefinition& argument : scope.arguments) {
    if (argument.positional) {
      arguments.push_back(positional_row(argument));
    } else {
      options.push_back(option_row(argument, style));
    }
  }
  // Arguments and options share one column so that their help texts line up.
  const std::size_t left_width = std::max(widest(arguments), widest(options));
  out += section("Arguments:", arguments, left_width, style);
  out += section("Options:", options, left_width, style);
  return out;
}

// Uses the name from the definition, not the name the program was invoked by.
std::string render_version(const ProgramDefinition& program) {
  return std::string(program.name) + " " + std::string(program.version) + "\n";
}

}  // namespace tavrin
