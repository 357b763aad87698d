#!/usr/bin/env bash
# Builds the packages into dist/ and checks what is in them:
#   dist/tavrin-cli_<version>_<arch>.deb   from a native Release build: its control
#                                         fields and files (dpkg-deb), a stripped program;
#   dist/tavrin-cli-<version>-win64.zip    from the mingw-w64 cross build: tavrin-cli.exe,
#                                         README.md and tavrin-cli.ps1, and the .exe's -V
#                                         under wine.
# The version is CMake's project(VERSION).
#
#   TAVRIN_PACKAGE_BUILD     the native build (default build/package, Release without
#                            tests; scripts/test.sh hands over its build/release)
#   TAVRIN_WIN_BUILD         the Windows build (default build/windows, the one
#                            scripts/build-windows.sh makes and tests)
#   TAVRIN_WIN_CACHE         where scripts/build-windows.sh keeps libcurl for Windows
#                            (default /var/cache/tavrin-win)
#   TAVRIN_PACKAGE_WINDOWS=0 leaves the .zip out
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
native=${TAVRIN_PACKAGE_BUILD:-$root/build/package}
windows=${TAVRIN_WIN_BUILD:-$root/build/windows}
cache=${TAVRIN_WIN_CACHE:-/var/cache/tavrin-win}
dist=$root/dist
jobs=$(nproc)
mkdir -p "$dist"

fail() {
  echo "package.sh: $*" >&2
  exit 1
}

# Configures a build for packaging: cpack then installs what is built and builds
# nothing itself, so that a build with tests is not rebuilt whole.
configure() {
  local dir=$1
  shift
  local tests=()
  [[ -f $dir/CMakeCache.txt ]] || tests=(-DTAVRIN_BUILD_TESTS=OFF)
  cmake "$@" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    "${tests[@]}" >/dev/null
}

# --- the Debian package -----------------------------------------------------------
configure "$native" -S .
cmake --build "$native" -j "$jobs" --target tavrin-cli tavrin-cli-docs tavrin_docs
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$native/CPackConfig.cmake")
[[ -n $version ]] || fail "no version in $native/CPackConfig.cmake"
(cd "$native" && cpack -G DEB -D CPACK_OUTPUT_FILE_PREFIX="$dist" >/dev/null)

arch=$(dpkg --print-architecture)
deb=$dist/tavrin-cli_${version}_${arch}.deb
[[ -f $deb ]] || fail "cpack made no $deb"
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == tavrin-cli ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', not $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is '$(field Architecture)'"
[[ $(field Section) == utils ]] || fail "Section is '$(field Section)'"
depends=$(field Depends)
[[ $depends == *libc6* ]] || fail "Depends, from dpkg-shlibdeps, lacks libc6: '$depends'"
dpkg-deb --info "$deb" >/dev/null

expected_files="./usr/bin/tavrin-cli
./usr/share/bash-completion/completions/tavrin-cli
./usr/share/doc/tavrin-cli/README.md
./usr/share/fish/vendor_completions.d/tavrin-cli.fish
./usr/share/man/man1/tavrin-cli.1
./usr/share/zsh/vendor-completions/_tavrin-cli"
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort)
if [[ $files != "$expected_files" ]]; then
  diff <(echo "$expected_files") <(echo "$files") >&2 || true
  fail "the files in $deb differ from the expected list"
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked/deb"
[[ $("$unpacked/deb/usr/bin/tavrin-cli" -V) == "tavrin-cli $version" ]] ||
  fail "the packaged program does not print tavrin-cli $version"
[[ $(readelf -S "$unpacked/deb/usr/bin/tavrin-cli") != *.symtab* ]] ||
  fail "the packaged program is not stripped"
echo "$(basename "$deb"): Depends: $depends"

# --- the Windows .zip ---------------------------------------------------------------
[[ ${TAVRIN_PACKAGE_WINDOWS:-1} == 1 ]] || exit 0
[[ -f $cache/curl/.complete ]] ||
  fail "no libcurl for Windows in $cache/curl: run scripts/build-windows.sh first"
# The cross build cannot run the generator it builds (a Windows program): it runs
# the one of the native build instead.
configure "$windows" --preset mingw-cross -DTAVRIN_WINDOWS_CURL_PREFIX="$cache/curl" \
  -DTAVRIN_DOCS_GENERATOR="$native/src/cli/docs/tavrin-cli-docs"
cmake --build "$windows" -j "$jobs" --target tavrin-cli tavrin_docs
(cd "$windows" && cpack -G ZIP -D CPACK_OUTPUT_FILE_PREFIX="$dist" >/dev/null)

zip=$dist/tavrin-cli-${version}-win64.zip
[[ -f $zip ]] || fail "cpack made no $zip"
top=tavrin-cli-${version}-win64
expected_files="$top/README.md
$top/tavrin-cli.exe
$top/tavrin-cli.ps1"
files=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)
if [[ $files != "$expected_files" ]]; then
  diff <(echo "$expected_files") <(echo "$files") >&2 || true
  fail "the files in $zip differ from the expected list"
fi
unzip -q "$zip" -d "$unpacked/zip"
grep -q 'Register-ArgumentCompleter -Native' "$unpacked/zip/$top/tavrin-cli.ps1" ||
  fail "tavrin-cli.ps1 registers no native completer"
export WINEPREFIX=$windows/wine-prefix WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
[[ -f $WINEPREFIX/system.reg ]] || wine wineboot --init >/dev/null 2>&1
exe_version=$(wine "$unpacked/zip/$top/tavrin-cli.exe" -V | tr -d '\r')
[[ $exe_version == "tavrin-cli $version" ]] ||
  fail "the zipped tavrin-cli.exe printed '$exe_version', not tavrin-cli $version"
echo "$(basename "$zip"): tavrin-cli.exe -V runs under wine"
