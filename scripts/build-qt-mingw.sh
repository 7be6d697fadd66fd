#!/usr/bin/env bash
# Builds Qt for MinGW-w64 (qtbase: Core, Gui, Widgets, Test) the way the Windows edition's Qt was
# built: Debian 12's qt6-base source package at the version in qtbase-mingw/debian-version, its
# security patches, the two patches beside this script, cross-configured by configure-qtbase.sh.
# About 50 minutes on two cores.
#   build-qt-mingw.sh PREFIX [WORK_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# In the source tree the patches sit in qtbase-mingw/; in a zip's LICENSES/qtbase-source, beside it.
patches="$here/qtbase-mingw"
[ -d "$patches" ] || patches="$here"
prefix="$(realpath -m "${1:?usage: build-qt-mingw.sh PREFIX [WORK_DIR]}")"
work="$(realpath -m "${2:-$prefix.work}")"
version="$(cat "$patches/debian-version")"

packages=(dpkg-dev debian-archive-keyring xz-utils patch cmake ninja-build
    g++-mingw-w64-x86-64-posix mingw-w64-tools qt6-base-dev qt6-base-dev-tools)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

# apt reads a source list of its own here, so the machine's apt configuration stays as it is.
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
printf 'deb-src [signed-by=%s] http://deb.debian.org/debian bookworm main\n' "$keyring" >"$work/deb-src.list"
apt=(apt-get -o Dir::Etc::SourceList="$work/deb-src.list" -o Dir::Etc::SourceParts="$work/parts"
    -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache")
"${apt[@]}" update -qq
(cd "$work" && "${apt[@]}" source --download-only -qq "qt6-base=$version")
src="$work/qtbase"
rm -rf "$src"
mkdir -p "$src"
upstream="${version%%+*}"
tar xJf "$work"/qt6-base_"$upstream"*.orig.tar.xz -C "$src" --strip-components=1
tar xJf "$work"/qt6-base_"${version#*:}".debian.tar.xz -C "$src"
for p in cve-2023-24607.patch cve-2023-32762.diff cve-2023-32763.diff cve-2023-33285.diff; do
    patch -d "$src" -p1 -s <"$src/debian/patches/$p"
done
for p in "$patches"/*.patch; do
    patch -d "$src" -p1 -s <"$p"
done
"$patches/configure-qtbase.sh" "$src" "$prefix" "$work/build"
nice ninja -C "$work/build"
ninja -C "$work/build" install
echo "Qt for MinGW-w64 is in $prefix"
