#!/usr/bin/env bash
# Builds a small static libcurl for Linux from Debian's curl source, once per
# machine: HTTP/1.1 and HTTPS through the system's OpenSSL, proxies and the URL
# API, and no other library (no HTTP/2, IDN, PSL, SSH, LDAP, compression,
# GSSAPI). The client allows only http and https at run time; the other
# built-in protocols stay compiled in because the URL API knows a scheme (and
# its default port) only when its protocol is, and the client parses a
# redirect to, say, ftp:// in order to refuse it.
# Debian's libcurl pulls in some thirty shared libraries and initialises all of
# them at start-up; this one costs the program almost nothing to load.
#
# The result goes to $TAVRIN_LINUX_CACHE/curl (default /var/cache/tavrin-linux),
# where the CMake build finds it on its own (unless -DTAVRIN_SYSTEM_CURL=ON).
# Idempotent: it does nothing when $prefix/.complete exists. Delete the folder
# (or run with --rebuild) to build again, e.g. after a curl security update:
# Debian's updates reach this copy only through a rebuild.
set -euo pipefail
cache=${TAVRIN_LINUX_CACHE:-/var/cache/tavrin-linux}
prefix=$cache/curl
# Raised whenever the options below change, so that every machine rebuilds.
recipe=3

if [[ "${1:-}" == --rebuild ]]; then
  rm -rf "$prefix" "$cache/src" "$cache/curl-build"
fi
if [[ -f $prefix/.complete && $(sed -n 2p "$prefix/.complete") == "recipe $recipe" ]]; then
  echo "static libcurl: $(head -n 1 "$prefix/.complete") in $prefix"
  exit 0
fi

source "$(dirname "$0")/debian.sh"

install_missing build-essential cmake ninja-build dpkg-dev libssl-dev

curl_source=$(unpack_curl_source "$cache")

echo "Building a static libcurl from $curl_source (once per machine, a few minutes)" >&2
rm -rf "$cache/curl-build" "$prefix"
# The system's store is never read (the program passes its own roots), so no
# bundle or folder is compiled in; nor is openssl.cnf, which the program does
# not need and whose reading costs every start that uses the network.
nice -n 10 cmake -S "$curl_source" -B "$cache/curl-build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
  -DCURL_USE_OPENSSL=ON -DCURL_DISABLE_OPENSSL_AUTO_LOAD_CONFIG=ON -DCURL_DISABLE_PROXY=OFF \
  -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DCURL_CA_FALLBACK=OFF \
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF \
  -DCURL_USE_GSSAPI=OFF -DUSE_LIBRTMP=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
  -DUSE_NGHTTP2=OFF -DUSE_NGTCP2=OFF -DUSE_QUICHE=OFF -DUSE_MSH3=OFF \
  -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DCURL_DISABLE_ALTSVC=ON \
  -DENABLE_THREADED_RESOLVER=ON >"$cache/configure.log"
nice -n 10 cmake --build "$cache/curl-build" -j 2 >"$cache/build.log"
cmake --install "$cache/curl-build" >/dev/null
{
  curl_source_version "$cache"
  echo "recipe $recipe"
} >"$prefix/.complete"
echo "static libcurl: $(head -n 1 "$prefix/.complete") in $prefix"
