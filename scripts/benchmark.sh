#!/usr/bin/env bash
# Times printing a large task listing: `tavrin-cli items` against `curl | jq .`
# on the same answer, served from 127.0.0.1. Prints wall time and peak memory
# of both and their ratios; it judges nothing.
#
# Settings (environment): TAVRIN_BENCH_BUILD_DIR (default build/bench),
# TAVRIN_BENCH_TASKS (50000), TAVRIN_BENCH_RUNS (5, the median is shown).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TAVRIN_BENCH_BUILD_DIR:-$repo/build/bench}
tasks=${TAVRIN_BENCH_TASKS:-50000}
runs=${TAVRIN_BENCH_RUNS:-5}

install_missing() {
  local missing=()
  command -v curl >/dev/null || missing+=(curl)
  command -v jq >/dev/null || missing+=(jq)
  [[ -x /usr/bin/time ]] || missing+=(time)
  ((${#missing[@]} == 0)) && return
  echo "Installing: ${missing[*]}" >&2
  local sudo_prefix=()
  [[ $(id -u) == 0 ]] || sudo_prefix=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_prefix[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_prefix[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Builds Release; the client needs the whole program, json_bench only the JSON layer.
build() {
  local build_type
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)
  if [[ "$build_type" != Release ]]; then
    cmake -S "$repo" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BUILD_TESTS=OFF >/dev/null
  fi
  cmake --build "$build_dir" -j "$(nproc)" --target json_bench >/dev/null
  client_built=1
  cmake --build "$build_dir" -j "$(nproc)" --target tavrin-cli >"$work/build.log" 2>&1 ||
    client_built=0
}

cleanup() {
  [[ -n "${server_pid:-}" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}

start_server() {
  python3 "$repo/scripts/bench/serve.py" "$work/www" "$work/port" &
  server_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/port" ]] && break
    sleep 0.1
  done
  [[ -s "$work/port" ]] || { echo "benchmark: the answer server did not start" >&2; exit 1; }
  port=$(cat "$work/port")
}

# Prints "SECONDS KILOBYTES": the median wall time and the median peak resident
# set of $runs runs of the shell command $1, its output thrown away. For a
# pipeline the peak is that of its largest process.
measure() {
  local command=$1 times=() peaks=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/peak" bash -c "$command" >/dev/null
    end=$(date +%s%N)
    times+=("$(((end - start) / 1000))")
    peaks+=("$(tail -n 1 "$work/peak")")
  done
  local middle=$((runs / 2))
  local time_us peak_kb
  time_us=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$((middle + 1))p")
  peak_kb=$(printf '%s\n' "${peaks[@]}" | sort -n | sed -n "$((middle + 1))p")
  echo "$time_us $peak_kb"
}

same_json() {
  python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1], encoding="utf-8")) != json.load(open(sys.argv[2], encoding="utf-8")))' "$1" "$2"
}

install_missing
work=$(mktemp -d)
trap cleanup EXIT
build

answer="$work/www/api/todos/index.html"
mkdir -p "$(dirname "$answer")"
python3 "$repo/scripts/bench/make_tasks.py" "$answer" --tasks "$tasks"
printf 'benchmark-token\n' >"$work/token"
chmod 600 "$work/token"
start_server
url="http://127.0.0.1:$port/api/todos/"
curl -sf "$url" | cmp -s - "$answer" || { echo "benchmark: the server's answer differs" >&2; exit 1; }

cli="$build_dir/src/main/tavrin-cli"
client_command="'$cli' --server 'http://127.0.0.1:$port/api' --token-file '$work/token' items"
ours_label="tavrin-cli items"
if ((client_built == 0)); then
  echo "note: tavrin-cli did not build; the end of the build log:" >&2
  tail -n 5 "$work/build.log" >&2
fi
if ((client_built == 0)) || ! bash -c "$client_command" >"$work/ours.json" 2>"$work/ours.err" ||
  ! same_json "$work/ours.json" "$answer"; then
  echo "note: tavrin-cli items did not print the answer; timing the JSON layer alone:" \
    "json_bench reads the answer from a file, parses and prints it" >&2
  client_command="'$build_dir/src/json/json_bench' '$answer'"
  ours_label="json_bench (parse + print)"
  bash -c "$client_command" >"$work/ours.json"
  same_json "$work/ours.json" "$answer" || { echo "benchmark: json_bench changed the data" >&2; exit 1; }
fi
jq_command="curl -s '$url' | jq ."
bash -c "$jq_command" >"$work/jq.json"
same_json "$work/jq.json" "$answer" || { echo "benchmark: curl | jq did not print the answer" >&2; exit 1; }

read -r ours_us ours_kb < <(measure "$client_command")
read -r jq_us jq_kb < <(measure "$jq_command")

awk -v tasks="$tasks" -v bytes="$(stat -c %s "$answer")" -v runs="$runs" \
  -v ours="$ours_label" -v ours_us="$ours_us" -v ours_kb="$ours_kb" \
  -v jq_us="$jq_us" -v jq_kb="$jq_kb" 'BEGIN {
    printf "answer: %d tasks, %.1f MB; median of %d runs each\n", tasks, bytes / 1e6, runs
    printf "%-28s %8.3f s %8.1f MB peak RSS\n", ours, ours_us / 1e6, ours_kb / 1024
    printf "%-28s %8.3f s %8.1f MB peak RSS\n", "curl | jq .", jq_us / 1e6, jq_kb / 1024
    printf "ratio ours / jq: time %.2f, peak RSS %.2f\n", ours_us / jq_us, ours_kb / jq_kb
  }'
