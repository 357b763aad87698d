#include "cli/docs/powershell_completion.h"

#include <vector>

#include "cli/docs/completion_facts.h"

namespace tavrin::docs {
namespace {

// PowerShell single quotes: a quote is written twice.
std::string powershell_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string quoted_list(const std::vector<std::string_view>& words) {
  std::vector<std::string> items;
  for (std::string_view word : words) items.push_back(powershell_quoted(word));
  return "@(" + joined(items, ", ") + ")";
}

std::string takes(const ArgumentDefinition& option) {
  switch (value_completion(option)) {
    case ValueCompletion::kNone:
      return "flag";
    case ValueCompletion::kFiles:
      return "path";
    case ValueCompletion::kListed:
      return "values";
    case ValueCompletion::kNothing:
      break;
  }
  return "text";
}

std::string scope_entry(std::string_view scope, const CommandDefinition& command) {
  std::string out = "        " + powershell_quoted(scope) + " = @(\n";
  for (const ArgumentDefinition* option : options_of(command)) {
    // A tool tip may not be empty: an option without help shows its own name.
    const std::string help =
        option->help.empty() ? long_option(*option) : std::string(option->help);
    out += "            @{ Name = " + powershell_quoted(long_option(*option)) +
           "; Takes = " + powershell_quoted(takes(*option)) +
           "; Values = " + quoted_list(option->possible_values) +
           "; Help = " + powershell_quoted(help) + " }\n";
  }
  return out + "        )\n";
}

}  // namespace

std::string render_powershell_completion(const ProgramDefinition& program) {
  const std::string name(program.name);
  std::string out = "# PowerShell completion for " + name + "\n";
  out += "# Generated from the program's grammar table when it was built; do not edit.\n";
  out +=
      "# To use it, dot-source this file from your profile: . C:\\path\\to\\" + name + ".ps1\n\n";
  out += "Register-ArgumentCompleter -Native -CommandName " + powershell_quoted(name) + ", " +
         powershell_quoted(name + ".exe") + " -ScriptBlock {\n";
  out += "    param($wordToComplete, $commandAst, $cursorPosition)\n\n";
  out += "    # The options of each scope: the program's own ('') and each command's.\n";
  out += "    $options = @{\n" + scope_entry("", program.top_level);
  for (const CommandDefinition& command : program.commands)
    out += scope_entry(command.name, command);
  out += "    }\n";
  out += "    $commands = [ordered]@{\n";
  for (const CommandDefinition& command : program.commands) {
    out += "        " + powershell_quoted(command.name) + " = " +
           powershell_quoted(command.description) + "\n";
  }
  out += "    }\n";
  std::vector<std::string_view> command_word_takers;
  for (const CommandDefinition& command : program.commands) {
    for (const ArgumentDefinition* argument : command.positionals()) {
      if (argument->kind == ArgumentKind::kCommandWord) command_word_takers.push_back(command.name);
    }
  }
  out += "    # Commands whose first positional argument is a command word.\n";
  out += "    $takesCommandWord = " + quoted_list(command_word_takers) + "\n";
  out += R"(
    function Find-Option($scope, $word) {
        $options[$scope] | Where-Object { $_.Name -eq $word } | Select-Object -First 1
    }
    function New-Result($text, $help, $type) {
        [System.Management.Automation.CompletionResult]::new($text, $text, $type, $help)
    }

    # The words before the one being completed; the first is the program itself.
    $words = @($commandAst.CommandElements |
        Where-Object { $_.Extent.StartOffset -lt $cursorPosition } |
        ForEach-Object { $_.Extent.Text })
    if ($wordToComplete -ne '' -and $words.Count -gt 0) {
        $words = @($words | Select-Object -First ($words.Count - 1))
    }

    $scope = ''
    $inCommand = $false
    $afterDashes = $false
    $positionals = 0
    $valueOf = $null
    $prefix = $wordToComplete
    for ($i = 1; $i -lt $words.Count; $i++) {
        $word = $words[$i]
        if ($afterDashes) { $positionals++ }
        elseif ($inCommand -and $word -eq '--') { $afterDashes = $true }
        elseif ($word -like '-?*') {
            $option = Find-Option $scope $word
            if ($option -and $option.Takes -ne 'flag') {
                if ($i + 1 -eq $words.Count) { $valueOf = $option }
                elseif (-not ($words[$i + 1] -like '-?*')) { $i++ }
            }
        }
        elseif ($inCommand) { $positionals++ }
        else { $scope = $word; $inCommand = $true }
    }

    # "--option=value": the value of that option.
    $attached = ''
    if (-not $afterDashes -and $wordToComplete -match '^(--[^=]+)=(.*)$') {
        $valueOf = Find-Option $scope $Matches[1]
        $attached = $Matches[1] + '='
        $prefix = $Matches[2]
    }

    if ($valueOf) {
        # A path, or free text, falls back to PowerShell's own completion of file names.
        if ($valueOf.Takes -ne 'values') { return }
        foreach ($value in $valueOf.Values) {
            if ($value.StartsWith($prefix, [System.StringComparison]::Ordinal)) {
                New-Result ($attached + $value) $value 'ParameterValue'
            }
        }
        return
    }
    if (-not $afterDashes -and $wordToComplete.StartsWith('-')) {
        foreach ($option in $options[$scope]) {
            if ($option.Name.StartsWith($wordToComplete, [System.StringComparison]::Ordinal)) {
                New-Result $option.Name $option.Help 'ParameterName'
            }
        }
        return
    }
    if (-not $inCommand -or ($positionals -eq 0 -and $takesCommandWord -contains $scope)) {
        foreach ($command in $commands.Keys) {
            if ($command.StartsWith($wordToComplete, [System.StringComparison]::Ordinal)) {
                New-Result $command $commands[$command] 'ParameterValue'
            }
        }
    }
}
)";
  return out;
}

}  // namespace tavrin::docs
