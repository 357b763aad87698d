#!/usr/bin/env bash
# Builds tavrin-cli and shows its main job. Without a reachable service, it runs
# against the local development server.
set -euo pipefail
cd "$(dirname "$0")/.."
TAVRIN_BROWSER_TESTS=0 bash scripts/bootstrap.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target tavrin-cli tavrin-dev-server
cli=build/release/src/main/tavrin-cli
"$cli" --version
"$cli" --help
