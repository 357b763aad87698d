#!/usr/bin/env bash
# Times tavrin-cli against curl (and curl | jq .) on the same requests, answered
# by nginx on 127.0.0.1 from canned answers, over plain HTTP and over HTTPS with
# a test certificate. Each scenario runs in alternating pairs; its line shows
# the median times, the median of the pairs' ratios (ours / other) and the goal.
# Run it by hand on a quiet machine; the test command does not run it.
#
# Settings (environment):
#   TAVRIN_BENCH_BUILD_DIR   the Release build timed   (default build/bench)
#   TAVRIN_BENCH_CMAKE_ARGS  more configure arguments, e.g. -DTAVRIN_SYSTEM_CURL=ON
#   TAVRIN_BENCH_RUNS        pairs per scenario        (default 7)
#   TAVRIN_BENCH_TASKS       tasks in the large answer (default 50000)
#   TAVRIN_BENCH_SCENARIOS   an extended regular expression: only the scenarios
#                            whose line it matches run (default: all), e.g.
#                            'items --all|peak memory'
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TAVRIN_BENCH_BUILD_DIR:-$repo/build/bench}
runs=${TAVRIN_BENCH_RUNS:-7}
tasks=${TAVRIN_BENCH_TASKS:-50000}
scenarios=${TAVRIN_BENCH_SCENARIOS:-}
read -r -a extra_cmake_args <<<"${TAVRIN_BENCH_CMAKE_ARGS:-}"

source "$repo/scripts/debian.sh"

# A test root and a certificate for 127.0.0.1 it signs, kept with the build so
# that the roots built into the program stay the same from run to run.
make_certificates() {
  local tls=$build_dir/bench-tls
  mkdir -p "$tls"
  if [[ -f $tls/server.pem ]] && openssl x509 -checkend 86400 -noout -in "$tls/server.pem" >/dev/null; then
    return
  fi
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 365 \
    -subj "/CN=tavrin-cli benchmark root" -keyout "$tls/root.key" -out "$tls/root.pem" 2>/dev/null
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -subj "/CN=127.0.0.1" -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null
  openssl x509 -req -in "$tls/server.csr" -CA "$tls/root.pem" -CAkey "$tls/root.key" \
    -CAcreateserial -days 30 -out "$tls/server.pem" 2>/dev/null \
    -extfile <(printf '%s\n' "subjectAltName=IP:127.0.0.1" "basicConstraints=critical,CA:FALSE" \
      "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth")
  cat /etc/ssl/certs/ca-certificates.crt "$tls/root.pem" >"$tls/roots.pem.new"
  cmp -s "$tls/roots.pem.new" "$tls/roots.pem" 2>/dev/null || mv "$tls/roots.pem.new" "$tls/roots.pem"
  rm -f "$tls/roots.pem.new"
}

build() {
  bash "$repo/scripts/build-linux-curl.sh"
  cmake -S "$repo" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BUILD_TESTS=OFF \
    -DTAVRIN_ROOT_CERTIFICATES="$build_dir/bench-tls/roots.pem" "${extra_cmake_args[@]}" >/dev/null
  nice cmake --build "$build_dir" -j 2 --target tavrin-cli >"$work/build.log" 2>&1 ||
    { tail -n 20 "$work/build.log" >&2; exit 1; }
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

write_answers() {
  mkdir -p "$work/www"
  python3 "$repo/scripts/bench/make_tasks.py" "$work/www/all.json" --tasks "$tasks"
  python3 "$repo/scripts/bench/make_tasks.py" "$work/www/few.json" --tasks 5
  python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1]))[0]), end="")' \
    "$work/www/few.json" >"$work/www/one.json"
}

# Listens on 127.0.0.1 only; one process, stopped by the trap.
start_nginx() {
  http_port=$(free_port)
  https_port=$(free_port)
  local tls=$build_dir/bench-tls
  mkdir -p "$work/nginx-temp"
  cat >"$work/routes.conf" <<EOF
root $work/www;
location = /api/todos/ {
  if (\$arg_scope = all) { rewrite ^ /all.json last; }
  rewrite ^ /few.json last;
}
location ~ ^/api/todos/(?<task_id>[0-9]+)/\$ {
  if (\$request_method = PATCH) {
    return 200 '{"id":\$task_id,"title":"Buy milk","notes":"","category":null,"priority":1,"due_date":null,"due_time":null,"estimated_minutes":null,"completed":true,"progress":0,"reminders":[],"attachments":[],"shared_with":[],"owner":1}';
  }
  rewrite ^ /one.json last;
}
EOF
  cat >"$work/nginx.conf" <<EOF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx-error.log warn;
events { worker_connections 256; }
http {
  types { }
  default_type application/json;
  access_log off;
  client_body_temp_path $work/nginx-temp;
  keepalive_requests 100000;
  log_format connections '\$connection';
  server {
    listen 127.0.0.1:$http_port;
    include $work/routes.conf;
  }
  server {
    listen 127.0.0.1:$https_port ssl;
    # Debian's nginx (1.22) offers at most TLS 1.2 unless asked; servers today offer 1.3.
    ssl_protocols TLSv1.2 TLSv1.3;
    ssl_certificate $tls/server.pem;
    ssl_certificate_key $tls/server.key;
    access_log $work/tls-connections.log connections;
    include $work/routes.conf;
  }
}
EOF
  nginx -p "$work" -c "$work/nginx.conf" -e "$work/nginx-error.log" &
  nginx_pid=$!
  for _ in $(seq 50); do
    curl -sf -o /dev/null "http://127.0.0.1:$http_port/api/todos/" && return
    sleep 0.1
  done
  echo "benchmark: nginx did not start:" >&2
  cat "$work/nginx-error.log" >&2
  exit 1
}

cleanup() {
  if [[ -n "${nginx_pid:-}" ]]; then
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}

same_json() {
  python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1], encoding="utf-8")) != json.load(open(sys.argv[2], encoding="utf-8")))' "$1" "$2"
}

wanted() {
  [[ -z $scenarios ]] || grep -Eq -- "$scenarios" <<<"$1"
}

pair() {
  wanted "$1" || return 0
  python3 "$repo/scripts/bench/pairs.py" --runs "$runs" --label "$1" --goal "$2" "$3" "$4"
}

install_missing curl jq time nginx-light openssl python3
work=$(mktemp -d)
trap cleanup EXIT
make_certificates
build
write_answers
start_nginx

tls=$build_dir/bench-tls
program=$build_dir/src/main/tavrin-cli
cli_argv=("$program" --token-file "$work/token")
# The commands pairs.py runs are shell words, quoted.
cli=$(printf '%q ' "${cli_argv[@]}")
printf 'benchmark-token\n' >"$work/token"
chmod 600 "$work/token"
http="http://127.0.0.1:$http_port/api"
https="https://127.0.0.1:$https_port/api"
curl_options="-s -H 'Authorization: Token benchmark-token'"
tls_curl_options="$curl_options --cacert $(printf %q "$tls/roots.pem")"
curl="curl $curl_options"
tls_curl="curl $tls_curl_options"

# The answers are what both sides print.
"${cli_argv[@]}" --server "$https" items --all >"$work/ours.json"
same_json "$work/ours.json" "$work/www/all.json" ||
  { echo "benchmark: tavrin-cli items --all did not print the answer" >&2; exit 1; }

# curl sends the same 200 requests one after the other in one process.
ids=()
patches="curl" tls_patches="curl"
patch="-X PATCH -H 'Content-Type: application/json' -d '{\"completed\":true}'"
for id in $(seq 1000000 1000199); do
  ((${#ids[@]} == 0)) || { patches+=" --next"; tls_patches+=" --next"; }
  ids+=("$id")
  patches+=" $curl_options $patch $http/todos/$id/"
  tls_patches+=" $tls_curl_options $patch $https/todos/$id/"
done

echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $runs alternating pairs a scenario;" \
  "libcurl: $(grep -q 'TAVRIN_SYSTEM_CURL:BOOL=ON' "$build_dir/CMakeCache.txt" && echo system || echo static)"
printf '%-40s %12s %12s %8s\n' scenario tavrin-cli other ratio
pair "-V / curl --version" 0.30 "$(printf %q "$program") -V" "curl --version"
pair "item, plain HTTP" 0.60 "$cli --server $http item 1000000" "$curl $http/todos/1000000/"
pair "items, plain HTTP" 0.60 "$cli --server $http items" "$curl $http/todos/"
pair "items, HTTPS" 0.80 "$cli --server $https items" "$tls_curl $https/todos/"
pair "check 200 ids, plain HTTP" 1.00 "$cli --server $http check ${ids[*]}" "$patches"
pair "check 200 ids, HTTPS" 1.00 "$cli --server $https check ${ids[*]}" "$tls_patches"
if wanted "check 200 ids, HTTPS"; then
  : >"$work/tls-connections.log"
  "${cli_argv[@]}" --server "$https" check "${ids[@]}" >/dev/null
  echo "  tavrin-cli check over HTTPS: $(sort -u "$work/tls-connections.log" | wc -l) TLS connection(s) for 200 requests"
fi
pair "items --all, $tasks tasks / curl | jq" 0.25 "$cli --server $http items --all" \
  "$curl $http/todos/?scope=all | jq ."

wanted "peak memory of items --all / answer" || exit 0
peaks=()
for _ in $(seq "$runs"); do
  /usr/bin/time -f %M -o "$work/peak" "${cli_argv[@]}" --server "$http" items --all >/dev/null
  peaks+=("$(tail -n 1 "$work/peak")")
done
peak_kb=$(printf '%s\n' "${peaks[@]}" | sort -n | sed -n "$((runs / 2 + 1))p")
awk -v kb="$peak_kb" -v bytes="$(stat -c %s "$work/www/all.json")" 'BEGIN {
  ratio = kb * 1024 / bytes
  printf "%-40s %9.1f MB %9.1f MB %7.2fx   goal <= 2.00x  %s\n", "peak memory of items --all / answer",
    kb / 1024, bytes / 1048576, ratio, ratio <= 2 ? "meets" : "misses"
}'
