#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (build dir build/fuzz) and
# runs each for the given number of seconds (default 600) on a temporary copy
# of its seeds in fuzz/corpus/, so that nothing new lands in the repository.
#   scripts/fuzz.sh [seconds] [target ...]     targets: json command_line callback
#                                              server_address api_reply (default: all)
# Fails when any target finds a crash, a leak or a time-out; the input that
# did it and the target's log are kept in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
(($# > 0)) && shift
targets=("$@")
((${#targets[@]} > 0)) || targets=(json command_line callback server_address api_reply)

build_dir=build/fuzz
findings="$build_dir/findings"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVRIN_FUZZ=ON -DTAVRIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]/%/_fuzzer}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$findings"

failed=()
for target in "${targets[@]}"; do
  cp -R "fuzz/corpus/$target" "$work/$target"
  log="$findings/$target.log"
  if "$build_dir/fuzz/${target}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=10 -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
    "$work/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -E '^#[0-9]+.*cov:' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')
    echo "fuzz $target: ${runs:-?} runs in ${seconds} s, ${coverage:-no coverage line}"
  else
    echo "fuzz $target: FAILED (input and log in $findings/)" >&2
    tail -n 40 "$log" >&2
    failed+=("$target")
  fi
done
((${#failed[@]} == 0)) || {
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
}
