#!/usr/bin/env bash
# The generated manual page and completion scripts are well-formed for the
# programs that read them: groff reports nothing, each shell parses its script.
#   check_generated_docs.sh DOCS_FOLDER
set -euo pipefail
docs=$1
failed=0
check() {
  local what=$1
  shift
  local output
  if ! output=$("$@" 2>&1) || [[ -n $output ]]; then
    echo "FAIL: $what" >&2
    [[ -z $output ]] || printf '%s\n' "$output" >&2
    failed=1
  fi
}
check "groff -ww -man -z tavrin-cli.1" groff -ww -man -z "$docs/tavrin-cli.1"
check "bash -n tavrin-cli.bash" bash -n "$docs/tavrin-cli.bash"
check "zsh -n _tavrin-cli" zsh -n "$docs/_tavrin-cli"
check "fish --no-execute tavrin-cli.fish" fish --no-execute "$docs/tavrin-cli.fish"
exit "$failed"
