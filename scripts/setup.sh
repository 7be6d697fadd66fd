#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing) and configures and builds
# one build folder. Sourced by run.sh, test.sh, bench.sh, fuzz.sh and the other scripts.
#   ensure_packages PKG...           install what is missing
#   build_tree PRESET [CMAKE ARGS]   configure and build one of CMakePresets.json's presets
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# libstb-dev: stb_image reads the TGA pictures, compiled in from its header (Windows too).
BASE_PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev fonts-wine
    qt6-translations-l10n qt6-l10n-tools qt6-tools-dev libstb-dev)
# The install test validates what it installs and builds the .deb (CPack needs file and
# dpkg-shlibdeps); the window-title test runs under Xvfb and reads titles with xprop; loaddef's
# tests run git with loaddef as its diff filter; lintian checks the .deb; the clipboard test reads
# and fills the X clipboard with xclip, as another program does, and presses keys with xdotool;
# LibreOffice Calc without a display makes the round trips through a spreadsheet; the start-up
# benchmark, built beside the tests, watches the X server through XCB; the spelling dictionaries
# give loaddef's import real words of the languages modders write in; Pillow and ImageMagick read
# the TGA test pictures as two other readers do, to compare with ours; man (man-db) shows the
# installed Polish man pages as man -L pl does.
TEST_PACKAGES=(desktop-file-utils appstream dpkg-dev file groff-base xvfb xauth x11-utils git
    lintian xclip xdotool libreoffice-calc-nogui libxcb1-dev python3-pil imagemagick man-db
    hunspell-pl hunspell-cs hunspell-sk hunspell-hu hunspell-ro hunspell-hr hunspell-sl
    hunspell-de-de hunspell-ru hunspell-es hunspell-fr)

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

# Configures every time, so that an option given now always takes effect (a configure with
# nothing changed takes a second), then builds once with CMake's own progress.
build_tree() {
    local preset="$1"
    shift
    (cd "$ROOT" && cmake --preset "$preset" "$@" >/dev/null)
    (cd "$ROOT" && cmake --build --preset "$preset" -j"$(nproc)")
}

# The version every artefact carries, from its one place: CMakeLists.txt's project(VERSION).
project_version() {
    sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt"
}
