#!/usr/bin/env bash
# Builds the Windows edition on Debian 12: cross-compiles loaddef.exe and the editor with
# MinGW-w64, runs the tests under Wine, packs
# build-windows/quorvix-load-editor-<version>-windows-x86_64.zip and tries the zip in a fresh Wine
# prefix. Exits non-zero when anything fails.
#
# Qt for MinGW-w64 comes from QT_MINGW_PREFIX when set, else from the tarball in
# ../shared/toolchains, else it is built here from Debian's qt6-base source package (about 50
# minutes on two cores; the result stays in build-windows/qt for the next run).
set -euo pipefail
source "$(dirname "$0")/setup.sh"

WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-tools ninja-build wine64 wine
    fonts-dejavu-core zip unzip xvfb xauth librsvg2-bin imagemagick)
QT_SOURCE_PACKAGES=(dpkg-dev debian-archive-keyring xz-utils patch)
BUILD="$ROOT/build-windows"
QT_TARBALL="$ROOT/../shared/toolchains/qt6.4.2-mingw64-posix-debian12.tar.xz"
QT_VERSION=6.4.2

# Other programs on the machine may hold apt's lock for a while.
install_packages() {
    local try
    for try in $(seq 1 30); do
        ensure_packages "$@" && return 0
        echo "apt is busy or failed (try $try); again in 20 s" >&2
        sleep 20
    done
    return 1
}

# Debian's qt6-base source with its security patches, cross-built as ../shared/toolchains does.
# apt reads a source list of its own here, so the machine's apt configuration stays as it is.
build_qt() {
    local prefix="$1" work="$BUILD/qt-source"
    install_packages "${QT_SOURCE_PACKAGES[@]}"
    mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts"
    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    printf 'deb-src [signed-by=%s] http://deb.debian.org/debian bookworm main\n' "$keyring" \
        >"$work/deb-src.list"
    local apt=(apt-get -o Dir::Etc::SourceList="$work/deb-src.list"
        -o Dir::Etc::SourceParts="$work/parts" -o Dir::State::Lists="$work/lists"
        -o Dir::Cache="$work/cache")
    "${apt[@]}" update -qq
    (cd "$work" && "${apt[@]}" source --download-only -qq qt6-base)
    local src="$work/qtbase"
    rm -rf "$src"
    mkdir -p "$src"
    tar xJf "$work"/qt6-base_${QT_VERSION}*.orig.tar.xz -C "$src" --strip-components=1
    tar xJf "$work"/qt6-base_${QT_VERSION}*.debian.tar.xz -C "$src"
    local p
    for p in cve-2023-24607.patch cve-2023-32762.diff cve-2023-32763.diff cve-2023-33285.diff; do
        patch -d "$src" -p1 -s <"$src/debian/patches/$p"
    done
    for p in "$ROOT"/scripts/qtbase-mingw/*.patch; do
        patch -d "$src" -p1 -s <"$p"
    done
    "$ROOT/scripts/qtbase-mingw/configure-qtbase.sh" "$src" "$prefix" "$work/build" >/dev/null
    nice ninja -C "$work/build"
    ninja -C "$work/build" install >/dev/null
}

qt_prefix() {
    if [ -n "${QT_MINGW_PREFIX:-}" ]; then
        echo "$QT_MINGW_PREFIX"
        return
    fi
    local prefix="$BUILD/qt/qt6-mingw64"
    if [ ! -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        if [ -f "$QT_TARBALL" ]; then
            mkdir -p "$BUILD/qt"
            tar xJf "$QT_TARBALL" -C "$BUILD/qt"
        else
            echo "No Qt for MinGW-w64 given and no tarball at $QT_TARBALL: building it" >&2
            build_qt "$prefix" >&2
        fi
    fi
    echo "$prefix"
}

# Wine says for every file dialog's drive list that the root folder has no volume label.
quiet_wine() {
    grep -v -E '^wine: Read access denied for device' || true
}

# Starts this prefix's wineserver once with its output going nowhere: Wine's helper processes
# would otherwise keep a test's output pipe open after the test ends.
start_wine() {
    export WINEPREFIX="$1"
    # Fails when this prefix's server runs already, which serves as well.
    wineserver -p >/dev/null 2>&1 || true
    if [ ! -d "$WINEPREFIX/drive_c" ]; then
        wineboot -i >/dev/null 2>&1
    fi
    wine cmd /c exit >/dev/null 2>&1
}

# The zip as a user gets it: unpacked into an empty folder, run in a Wine prefix made for it, with
# no WINEPATH to find the build's libraries.
try_zip() {
    local zip="$1" dir
    dir="$(mktemp -d)"
    unzip -q "$zip" -d "$dir"
    local app="$dir/$(basename "$zip" .zip)"
    (
        unset WINEPATH
        start_wine "$dir/prefix"
        trap 'wineserver -k' EXIT
        cd "$app"
        printf 'name,filename,textid\nm01,\xc5\x81\xc3\xb3d\xc5\xba.tga,1\nm02,b.tga,4294967295\n' >a.csv
        wine loaddef.exe import a.csv -o a.def
        wine loaddef.exe export a.def -o b.csv
        wine loaddef.exe import b.csv -o b.def
        cmp a.def b.def
        # Windows-1250: "Łódź" is A3 F3 64 9F.
        od -An -tx1 -j32 -N4 a.def | grep -q 'a3 f3 64 9f'
        wine loaddef.exe show a.def
        # The editor runs until it is closed: still running after 15 s means it started. The zip
        # ships only the windows platform, which draws on an X display through Wine.
        local status=0
        xvfb-run -a -s '-screen 0 1280x1024x24' \
            timeout 15 wine quorvix-load-editor.exe a.def 2> >(quiet_wine >&2) || status=$?
        [ "$status" -eq 124 ] || { echo "the editor stopped with status $status" >&2; exit 1; }
    )
    rm -rf "$dir"
}

install_packages "${BASE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
QT="$(qt_prefix)"
export WINEDEBUG=-all

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" \
        -DCMAKE_FIND_ROOT_PATH="$QT" -DCMAKE_PREFIX_PATH="$QT" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
fi
echo "== Windows build"
cmake --build "$BUILD" -j"$(nproc)" | grep -v -E '^\[[0-9]+/[0-9]+\] ' || true
# grep hides progress lines only; a failed build must still stop the script.
cmake --build "$BUILD" -j"$(nproc)" >/dev/null

echo "== Windows tests (under Wine)"
start_wine "$BUILD/wine"
trap 'wineserver -k' EXIT
(cd "$BUILD" && ctest --output-on-failure -j"$(nproc)" | quiet_wine)
wineserver -k
trap - EXIT

echo "== Windows zip"
rm -f "$BUILD"/*.zip
(cd "$BUILD" && cpack -G ZIP >/dev/null)
zip="$(ls "$BUILD"/quorvix-load-editor-*-windows-x86_64.zip)"
try_zip "$zip"
echo "$zip ($(du -k "$zip" | cut -f1) KiB) runs in a fresh Wine prefix"
