#!/usr/bin/env bash
# Installs the build into a temporary prefix and compares the installed files
# with the list users and packages rely on; a Release install is stripped.
#   install_layout_test.sh BUILD_FOLDER BUILD_TYPE
set -euo pipefail
build=$1
build_type=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expected="bin/tavrin-cli
share/bash-completion/completions/tavrin-cli
share/doc/tavrin-cli/README.md
share/fish/vendor_completions.d/tavrin-cli.fish
share/man/man1/tavrin-cli.1
share/zsh/vendor-completions/_tavrin-cli"
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [[ $installed != "$expected" ]]; then
  echo "FAIL: installed files differ from the expected list" >&2
  diff <(echo "$expected") <(echo "$installed") >&2 || true
  exit 1
fi

[[ -x $prefix/bin/tavrin-cli ]] || { echo "FAIL: bin/tavrin-cli is not executable" >&2; exit 1; }
version=$("$prefix/bin/tavrin-cli" -V)
[[ $version == "tavrin-cli "* ]] || { echo "FAIL: -V printed '$version'" >&2; exit 1; }
if [[ $build_type == Release && $(readelf -S "$prefix/bin/tavrin-cli") == *.symtab* ]]; then
  echo "FAIL: the Release install of bin/tavrin-cli is not stripped" >&2
  exit 1
fi
# The installed manual page names the version the program prints.
grep -q "\"${version//-/\\\\-}\"" "$prefix/share/man/man1/tavrin-cli.1" ||
  { echo "FAIL: the manual page does not name $version" >&2; exit 1; }
