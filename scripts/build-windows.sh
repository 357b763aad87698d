#!/usr/bin/env bash
# Cross-builds tavrin-cli.exe for 64-bit Windows with mingw-w64 and tests it
# under wine: the unit tests (Windows programs) and the end-to-end tests
# (Linux programs with the development server in-process) driving the .exe.
#
# Idempotent: installs missing Debian packages, builds a static Schannel
# libcurl from Debian's curl source once per machine (kept in
# $TAVRIN_WIN_CACHE, default /var/cache/tavrin-win; delete it to rebuild),
# then builds and tests incrementally.
#
#   TAVRIN_WIN_BUILD   the Windows build folder      (default build/windows)
#   TAVRIN_E2E_BUILD   the native build for e2e tests (default build/release,
#                      the one scripts/test.sh leaves behind)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${TAVRIN_WIN_CACHE:-/var/cache/tavrin-win}
build=${TAVRIN_WIN_BUILD:-$root/build/windows}
native=${TAVRIN_E2E_BUILD:-$root/build/release}
jobs=$(nproc)
toolchain=$root/cmake/mingw-w64-x86_64.cmake

source scripts/debian.sh

# --- packages --------------------------------------------------------------
TAVRIN_BROWSER_TESTS=0 bash scripts/bootstrap.sh
install_missing g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 \
  ninja-build dpkg-dev googletest rapidjson-dev

# --- libcurl for Windows, once per machine -------------------------------------
curl_prefix=$cache/curl
if [[ ! -f $curl_prefix/.complete ]]; then
  curl_source=$(unpack_curl_source "$cache")
  rm -rf "$cache/curl-build" "$curl_prefix"
  # Schannel for TLS and no other library; the protocols are the usual ones, so
  # that URLs parse as they do with the Linux libcurl.
  nice -n 10 cmake -S "$curl_source" -B "$cache/curl-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$curl_prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF \
    -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON >/dev/null
  nice -n 10 cmake --build "$cache/curl-build" -j 2 >/dev/null
  cmake --install "$cache/curl-build" >/dev/null
  curl_source_version "$cache" >"$curl_prefix/.complete"
fi
echo "libcurl for Windows: $(cat "$curl_prefix/.complete") in $curl_prefix"

# --- wine: a prefix of the build's own, one server for the whole run -----------
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
[[ -f $WINEPREFIX/system.reg ]] || wine wineboot --init >/dev/null 2>&1

# --- the Windows build and its unit tests ----------------------------------------
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DTAVRIN_WINDOWS_CURL_PREFIX="$curl_prefix" >/dev/null
cmake --build "$build" -j "$jobs"
exe=$build/src/main/tavrin-cli.exe
version=$(wine "$exe" -V)
[[ $version == "tavrin-cli "* ]] || { echo "unexpected version line: $version" >&2; exit 1; }
help=$(wine "$exe" help)
grep -q '^Usage: tavrin-cli.exe \[OPTIONS\] <COMMAND>' <<<"$help" ||
  { echo "tavrin-cli.exe help did not show its usage" >&2; exit 1; }
echo "$version: -V and help run under wine"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# --- the end-to-end tests, driving the .exe ----------------------------------------
# Linux-only tests, and why they cannot speak for the Windows build:
linux_only=(
  # (Tests that need a pseudo-terminal skip themselves: wine gives a Windows
  # program a console of its own there, not the terminal the test drives.)
  # A $BROWSER script or Chromium: the Windows build opens the address with
  # rundll32, which the tests switch off under wine.
  LoginTest.BrowserGetsTheAddressAndIsNotWaitedFor
  LoginTest.BrowserThatCannotStartLeavesTheAddressToOpenByHand
  LoginWithBrowser
  # Linux's own error texts (strerror, a closed descriptor), compared whole.
  CommonSetupTest.TokenThatCannotBeHadEndsTheRunBeforeAnyRequest
  # These run the Linux binary itself, through its path and symbolic links;
  # the .exe's help and version are checked above.
  CliUsage.
)
# Certificate checks are in the Linux unit tests only: wine's Schannel accepts
# certificates that Windows refuses.
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native" -j "$jobs"
exclude=$(IFS='|'; echo "${linux_only[*]}")
TAVRIN_E2E_CLI="$(command -v wine) $build/tests/e2e/wine/tavrin-e2e-launcher.exe $exe" \
  ctest --test-dir "$native" -L e2e -E "$exclude" --output-on-failure -j "$jobs"
