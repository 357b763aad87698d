#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake g++ pkg-config git
  libcurl4-openssl-dev libssl-dev rapidjson-dev libgtest-dev libcpp-httplib-dev
  ca-certificates clang-format python3 curl
)
# --- static libcurl for Linux (scripts/build-linux-curl.sh) ---
# Ninja builds it; dpkg-dev unpacks Debian's curl source.
packages+=(ninja-build dpkg-dev)
# --- end of static libcurl ---
if [[ "${TAVRIN_BROWSER_TESTS:-1}" == 1 ]]; then
  packages+=(chromium)
fi

# The libFuzzer targets (scripts/fuzz.sh): clang 14 with libc++ and its runtimes.
if [[ "${TAVRIN_FUZZ_TESTS:-1}" == 1 ]]; then
  packages+=(clang-14 libc++-14-dev libc++abi-14-dev libclang-rt-14-dev)
fi

# --- installing and packaging ---------------------------------------------------
# The shells and groff check the generated completions and manual page;
# dpkg-dev (dpkg-shlibdeps) works out the .deb's Depends; unzip opens the .zip.
packages+=(zsh fish groff dpkg-dev unzip)

source "$(dirname "$0")/debian.sh"
install_missing "${packages[@]}"
