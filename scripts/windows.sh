#!/usr/bin/env bash
# Builds the Windows edition on Debian 12: cross-compiles loaddef.exe and the editor with
# MinGW-w64 (CMakePresets.json's mingw preset), runs the tests under Wine, packs
# build-windows/quorvix-load-editor-<version>-windows-x86_64.zip, the installer
# ...-windows-x86_64-setup.exe and the source of its Qt ...-windows-qt-source.tar beside it, and
# tries them in fresh Wine prefixes (tests/windows_package_check.sh). Exits non-zero when anything
# fails.
#   scripts/windows.sh                  all of it
#   scripts/windows.sh --package-only   the build, the zip and the installer and their check,
#                                       without the test suite (for work on the packages)
#
# Qt for MinGW-w64 comes from QT_MINGW_PREFIX when set, else from the tarball in
# ../shared/toolchains, else scripts/build-qt-mingw.sh builds it from Debian's qt6-base source
# package (about 50 minutes on two cores; the result stays in build-windows/qt for the next run).
set -euo pipefail
source "$(dirname "$0")/setup.sh"

# nsis makes the installer; python3-pefile reads the programs' version resources back; the
# package check sees the editor's window with x11-utils and makes a Polish locale from locales.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-tools ninja-build wine64 wine
    fonts-dejavu-core zip unzip xvfb xauth librsvg2-bin imagemagick nsis python3-pefile
    x11-utils locales)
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
            "$ROOT/scripts/build-qt-mingw.sh" "$prefix" "$BUILD/qt-source" >&2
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

install_packages "${BASE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
QT="$(qt_prefix)"
export WINEDEBUG=-all
# Wine's menu builder would copy every shortcut and file type a program registers into the
# builder's own desktop menus (~/.local/share/applications/wine, ~/.config/menus, icons).
export WINEDLLOVERRIDES=winemenubuilder.exe=d

export QT_MINGW_PREFIX="$QT"
echo "== Windows build"
(cd "$ROOT" && cmake --preset mingw >/dev/null)
(cd "$ROOT" && cmake --build --preset mingw -j"$(nproc)")

package_only=0
[ "${1:-}" = --package-only ] && package_only=1

echo "== Windows tests (under Wine)"
# The whole run on one X server of its own: the prefix has one desktop, made by whichever Wine
# program first needs a window (any Qt program does, for its message window), and it lives on the
# display that program had. With none, the tests that show windows later could make none.
run_windows_tests() {
    set -euo pipefail
    start_wine "$BUILD/wine"
    trap 'wineserver -k' EXIT
    (cd "$ROOT" && ctest --preset mingw -j"$(nproc)" | quiet_wine)
}
if [ "$package_only" = 1 ]; then
    echo "(skipped: --package-only)"
else
    "$ROOT/tests/own_x.sh" bash -c "$(declare -f start_wine quiet_wine run_windows_tests)
ROOT='$ROOT' BUILD='$BUILD' run_windows_tests"
fi

echo "== Windows zip and installer"
rm -f "$BUILD"/*.zip "$BUILD"/*-setup.exe "$BUILD"/*-qt-source.tar
(cd "$BUILD" && cpack -G ZIP >/dev/null)
(cd "$ROOT" && cmake --build --preset mingw --target installer qt_source)
zip="$(ls "$BUILD"/quorvix-load-editor-*-windows-x86_64.zip)"
installer="$(ls "$BUILD"/quorvix-load-editor-*-windows-x86_64-setup.exe)"
qt_source="$(ls "$BUILD"/quorvix-load-editor-*-windows-qt-source.tar)"
"$ROOT/tests/windows_package_check.sh" "$zip" "$installer" "$qt_source" \
    "$(project_version)"
echo "$zip ($(du -k "$zip" | cut -f1) KiB) and $installer ($(du -k "$installer" | cut -f1) KiB) check out"
