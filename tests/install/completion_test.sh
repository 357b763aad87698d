#!/usr/bin/env bash
# Drives the generated bash completion as bash does (COMP_WORDS and COMP_CWORD,
# then COMPREPLY), and asks fish what it would complete, for a few lines.
#   completion_test.sh DOCS_FOLDER
set -uo pipefail
docs=$1
failed=0
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
touch "$files/token" "$files/token-old"

# expect_bash EXPECTED WORD...: the words of the line, the last being completed.
expect_bash() {
  local expected=$1
  shift
  local got
  got=$(
    # shellcheck source=/dev/null
    source "$docs/tavrin-cli.bash"
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _tavrin_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
  )
  if [[ $got != "$expected" ]]; then
    echo "FAIL: bash [$*]: expected '$expected', got '$got'" >&2
    failed=1
  fi
}

commands="add check create-list delete delete-list edit help item items lists login logout rename-list uncheck whoami"
expect_bash "$commands" tavrin-cli ''
expect_bash "item items" tavrin-cli it
expect_bash "--all --done --help --list --open --shared" tavrin-cli items --
expect_bash "--no-browser" tavrin-cli login --no
expect_bash "high low medium" tavrin-cli add --title Milk --priority ''
expect_bash "high" tavrin-cli edit 4 --priority h
expect_bash "low" tavrin-cli add --priority = l
expect_bash "bearer token" tavrin-cli --scheme ''
expect_bash "--help --scheme --server --token-file --token-stdin --version" tavrin-cli -
expect_bash "$commands" tavrin-cli --server http://127.0.0.1:8000/api --scheme token ''
expect_bash "$files/token $files/token-old" tavrin-cli --token-file "$files/to"
expect_bash "$commands" tavrin-cli help ''
# Free text and list references complete from nothing; after "--" no option is offered.
expect_bash "" tavrin-cli add --title ''
expect_bash "" tavrin-cli rename-list ''
expect_bash "" tavrin-cli delete 4 -- -
# Options of the program are not offered after the command word.
expect_bash "" tavrin-cli lists --ser

# expect_fish EXPECTED LINE: the candidates fish offers at the end of LINE.
expect_fish() {
  local expected=$1 line=$2 got
  got=$(fish --no-config -c "source '$docs/tavrin-cli.fish'; complete -C '$line'" | cut -f1 |
    sort | paste -sd ' ')
  if [[ $got != "$expected" ]]; then
    echo "FAIL: fish [$line]: expected '$expected', got '$got'" >&2
    failed=1
  fi
}
expect_fish "--all --done --help --list --open --shared" "tavrin-cli items --"
expect_fish "high low medium" "tavrin-cli add --priority "
expect_fish "item items" "tavrin-cli --scheme token it"
expect_fish "$files/token $files/token-old" "tavrin-cli --token-file $files/to"

exit "$failed"
