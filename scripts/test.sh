#!/usr/bin/env bash
# Builds everything twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both builds;
# then cross-builds the Windows program and runs its tests under wine
# (TAVRIN_WINDOWS_TESTS=0 leaves that out).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh

# --- static libcurl for Linux, once per machine (a few minutes the first time) ---
# Both builds below link it; -DTAVRIN_SYSTEM_CURL=ON would link Debian's instead.
bash scripts/build-linux-curl.sh
# --- end of static libcurl ---

jobs=$(nproc)
run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build/sanitize -DTAVRIN_SANITIZE=ON
run_suite build/release

if [[ "${TAVRIN_WINDOWS_TESTS:-1}" == 1 ]]; then
  bash scripts/build-windows.sh
fi

# Fuzzing: each libFuzzer target of fuzz/ for a short, bounded time (clang
# build in build/fuzz); any crash fails the run. TAVRIN_FUZZ_TESTS=0 leaves it out.
if [[ "${TAVRIN_FUZZ_TESTS:-1}" == 1 ]]; then
  bash scripts/fuzz.sh "${TAVRIN_FUZZ_SECONDS:-20}"
fi
