#!/usr/bin/env bash
# Builds tavrin-cli and shows its main job: reading and changing lists and tasks.
#
# When you are signed in and the Tavrin service answers, it shows your lists
# and open tasks and changes nothing. Otherwise it starts the local
# development server (tavrin-dev-server, 127.0.0.1 only) with example lists and
# tasks, signs in to it through `login` (the server approves at once, and a
# stand-in browser follows the address), runs a few commands, and stops it.
# The demo's token goes to a throwaway file, never to your own token file.
set -euo pipefail
cd "$(dirname "$0")/.."
TAVRIN_BROWSER_TESTS=0 TAVRIN_FUZZ_TESTS=0 bash scripts/bootstrap.sh
bash scripts/build-linux-curl.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target tavrin-cli tavrin-dev-server >/dev/null

cli="$PWD/build/release/src/main/tavrin-cli"
dev_server="$PWD/build/release/dev-server/tavrin-dev-server"
service_host=tavrin.morvane.com
"$cli" --version

work=$(mktemp -d)
server_pid=
cleanup() {
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Options put before every command word (set once the server is known).
global_options=()

# Shows the command, then runs it; its JSON result goes to standard output.
show() {
  printf '\n$ tavrin-cli'
  printf ' %q' "$@"
  printf '\n'
  "$cli" "${global_options[@]}" "$@"
}

# The "id" member of a printed task.
id_of() { sed -n 's/^  "id": \([0-9][0-9]*\),\{0,1\}$/\1/p' | head -n 1; }

signed_in_to_the_service() {
  timeout 5 bash -c ": </dev/tcp/$service_host/443" 2>/dev/null &&
    "$cli" whoami >/dev/null 2>&1
}

# Starts the development server with example data, approving every sign-in at
# once; sets global_options to reach it with a throwaway token file.
start_dev_server() {
  local token_file="$work/token"
  "$dev_server" --port 0 --auto-approve --seed >"$work/address" 2>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 200); do
    [[ -s "$work/address" ]] && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
    sleep 0.05
  done
  local api
  api=$(head -n 1 "$work/address")
  [[ -n "$api" ]] || { echo "the development server did not start" >&2; exit 1; }
  global_options=(--server "$api" --token-file "$token_file")
  printf '\nNo Tavrin service to use here: the development server runs at %s.\n' "$api"
  printf 'Every command below also gets: --server %s --token-file <the token file>\n' "$api"
}

if signed_in_to_the_service; then
  printf '\nSigned in to Tavrin: your lists and open tasks (nothing is changed).\n'
  show lists
  show items --open
  exit 0
fi

# A stand-in browser: it fetches the sign-in address and follows the redirect
# to the callback that `login` listens for on 127.0.0.1.
sign_in() {
  local browser="$work/browser"
  printf '#!/bin/sh\nexec curl -sL --max-time 30 -o /dev/null "$1"\n' >"$browser"
  chmod 700 "$browser"
  BROWSER="$browser" show login
}

start_dev_server
sign_in
show whoami
show lists
show items
show items --list Groceries --open
added=$(show add --title 'Buy coffee' --list Groceries --priority high --due 2027-01-10 \
  --time 09:30 --estimate 10)
printf '%s\n' "$added"
id=$(id_of <<<"$added")
show check "$id"
show items --list Groceries --done
show item "$id"
