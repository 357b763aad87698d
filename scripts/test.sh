#!/usr/bin/env bash
# Builds everything twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both builds;
# then cross-builds the Windows program and runs its tests under wine
# (TAVRIN_WINDOWS_TESTS=0 leaves that out); last, makes and checks the .deb and
# the Windows .zip (scripts/package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh

# --- static libcurl for Linux, once per machine (a few minutes the first time) ---
# Both builds below link it; -DTAVRIN_SYSTEM_CURL=ON would link Debian's instead.
bash scripts/build-linux-curl.sh
# --- end of static libcurl ---

jobs=$(nproc)
run_suite() {
  local dir=$1 build_type=$2
  shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build/sanitize RelWithDebInfo -DTAVRIN_SANITIZE=ON
# The optimised suite builds Release, the type users and the packages build.
run_suite build/release Release

if [[ "${TAVRIN_WINDOWS_TESTS:-1}" == 1 ]]; then
  bash scripts/build-windows.sh
fi

# --- packages -------------------------------------------------------------------
# The .deb from build/release and the .zip from the Windows build above, both
# checked by scripts/package.sh (files, control fields, tavrin-cli.exe -V under wine).
TAVRIN_PACKAGE_BUILD=build/release TAVRIN_PACKAGE_WINDOWS="${TAVRIN_WINDOWS_TESTS:-1}" \
  bash scripts/package.sh

# Fuzzing: each libFuzzer target of fuzz/ for a short, bounded time (clang
# build in build/fuzz); any crash fails the run. TAVRIN_FUZZ_TESTS=0 leaves it out.
if [[ "${TAVRIN_FUZZ_TESTS:-1}" == 1 ]]; then
  bash scripts/fuzz.sh "${TAVRIN_FUZZ_SECONDS:-20}"
fi
