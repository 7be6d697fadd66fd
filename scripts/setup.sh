#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing) and configures and builds
# one build folder. Sourced by run.sh, test.sh, bench.sh and fuzz.sh.
#   ensure_packages PKG...        install what is missing
#   build_tree DIR [CMAKE ARGS]   configure (once) and build DIR
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

BASE_PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev fonts-wine
    qt6-translations-l10n qt6-l10n-tools qt6-tools-dev)
# The install test validates what it installs and builds the .deb (CPack needs file and
# dpkg-shlibdeps); the window-title test runs under Xvfb and reads titles with xprop; loaddef's
# tests run git with loaddef as its diff filter.
TEST_PACKAGES=(desktop-file-utils appstream dpkg-dev file groff-base xvfb xauth x11-utils git)

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

build_tree() {
    local dir="$1"
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
    fi
    cmake --build "$dir" -j"$(nproc)" 2>&1 | grep -v -E '^\[ *[0-9]+%\]|^Consolidate|^Scanning|^Built target' || true
    # grep hides progress lines only; a failed build must still stop the caller.
    cmake --build "$dir" -j"$(nproc)" >/dev/null
}
