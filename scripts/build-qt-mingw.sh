#!/usr/bin/env bash
# Builds Qt for MinGW-w64 (qtbase: Core, Gui, Widgets, Test) the way the Windows edition's Qt was
# built: Debian 12's qt6-base source package at the version in qtbase-mingw/debian-version, its
# security patches, the two patches beside this script, cross-configured by configure-qtbase.sh.
# About 50 minutes on two cores.
#   build-qt-mingw.sh PREFIX [WORK_DIR]
# Or packs that exact source into one tar archive (Debian's original and Debian archives and their
# .dsc, our patches and these scripts), which a release hands out beside the Windows edition:
#   build-qt-mingw.sh --source-archive OUT.tar [WORK_DIR]
# Run from such an unpacked archive, it builds from the Debian files beside it, without apt.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
archive=""
if [ "${1:-}" = --source-archive ]; then
    archive="$(realpath -m "${2:?usage: build-qt-mingw.sh --source-archive OUT.tar [WORK_DIR]}")"
    shift 2
    work="$(realpath -m "${1:-$archive.work}")"
else
    prefix="$(realpath -m "${1:?usage: build-qt-mingw.sh PREFIX [WORK_DIR]}")"
    work="$(realpath -m "${2:-$prefix.work}")"
fi
# In the source tree the patches sit in qtbase-mingw/; in a zip's LICENSES/qtbase-source and in the
# source archive, beside it.
patches="$here/qtbase-mingw"
[ -d "$patches" ] || patches="$here"
version="$(tr -d '\r\n' <"$patches/debian-version")"
upstream="${version%%+*}"
dsc="qt6-base_${version#*:}.dsc"

packages=(dpkg-dev debian-archive-keyring xz-utils)
[ -n "$archive" ] || packages+=(patch cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-tools
    qt6-base-dev qt6-base-dev-tools)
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

# Debian's files of the source package into $debian: those beside this script when it was unpacked
# from a source archive, else from Debian's archive. apt reads a source list of its own here, so the
# machine's apt configuration stays as it is; files already downloaded are not fetched again.
mkdir -p "$work"
if [ -f "$here/$dsc" ]; then
    debian="$here"
else
    debian="$work"
    mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts"
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    printf 'deb-src [signed-by=%s] http://deb.debian.org/debian bookworm main\n' "$keyring" \
        >"$work/deb-src.list"
    apt=(apt-get -o Dir::Etc::SourceList="$work/deb-src.list" -o Dir::Etc::SourceParts="$work/parts"
        -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache")
    "${apt[@]}" update -qq
    (cd "$work" && "${apt[@]}" source --download-only -qq "qt6-base=$version")
fi
# The .dsc names every file of the package with its checksum.
debian_files=("$dsc" $(sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ [0-9a-f]\{64\} [0-9]* //p' "$debian/$dsc"))
(cd "$debian" && sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ \([0-9a-f]\{64\}\) [0-9]* /\1  /p' "$dsc" |
    sha256sum --quiet -c -) || { echo "Debian's files of qt6-base $version do not match $dsc" >&2; exit 1; }

if [ -n "$archive" ]; then
    # One folder named as the archive: Debian's files, then ours as the build below uses them.
    name="$(basename "$archive" .tar)"
    stage="$work/stage/$name"
    rm -rf "$work/stage"
    mkdir -p "$stage"
    for f in "${debian_files[@]}"; do
        cp "$debian/$f" "$stage/"
    done
    cp "$patches"/debian-version "$patches"/*.patch "$patches"/configure-qtbase.sh "$here/build-qt-mingw.sh" \
        "$stage/"
    toolchain="$here/toolchain-mingw64.cmake"
    [ -f "$toolchain" ] || toolchain="$here/../cmake/toolchain-mingw64.cmake"
    cp "$toolchain" "$stage/"
    mkdir -p "$(dirname "$archive")"
    tar cf "$archive" -C "$work/stage" --sort=name --owner=0 --group=0 --numeric-owner "$name"
    echo "$archive"
    exit 0
fi

src="$work/qtbase"
rm -rf "$src"
mkdir -p "$src"
tar xJf "$debian"/qt6-base_"$upstream"*.orig.tar.xz -C "$src" --strip-components=1
tar xJf "$debian"/qt6-base_"${version#*:}".debian.tar.xz -C "$src"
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
