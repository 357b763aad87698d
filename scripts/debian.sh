# Shell functions the build scripts share for Debian's packages; sourced, not run.

as_root() {
  if [[ $(id -u) == 0 ]]; then "$@"; else sudo "$@"; fi
}

# Installs those of the named packages that are not installed yet.
install_missing() {
  local missing=() package status
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Unpacks Debian's curl source under $1/src (once) and prints its folder, and
# nothing else on standard output.
unpack_curl_source() {
  local cache=$1 sources=/etc/apt/sources.list.d/debian.sources
  if ! apt-get source --print-uris -qq curl >/dev/null 2>&1; then
    # The source entries of the same archive the binaries come from.
    if [[ -f $sources ]] && ! grep -q '^Types:.*deb-src' "$sources"; then
      as_root sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources" || return
    fi
    as_root apt-get update -qq >&2 || return
  fi
  as_root mkdir -p "$cache/src" || return
  as_root chown "$(id -u):$(id -g)" "$cache" "$cache/src" || return
  if ! compgen -G "$cache/src/curl-*/CMakeLists.txt" >/dev/null; then
    (cd "$cache/src" && apt-get source -qq curl >&2) || return
  fi
  dirname "$(compgen -G "$cache/src/curl-*/CMakeLists.txt" | head -n1)"
}

# The version of the unpacked curl source package, e.g. curl_7.88.1-10+deb12u8.
curl_source_version() {
  basename "$(compgen -G "$1/src/curl_*.dsc" | head -n1)" .dsc
}
