#!/usr/bin/env bash
# Regenerates the pictures in docs/ from the built windows, without a display (the Windows one
# on a virtual display of its own).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages "${BASE_PACKAGES[@]}"
build_tree default
shoot() { QT_QPA_PLATFORM=offscreen "$ROOT/build/tools/loadedit-screenshots" "$ROOT/docs" "$@"; }
shoot
# As on a machine without Tahoma and Verdana, and on a screen of twice the usual density.
shoot --variant fallback --fallback-fonts
QT_SCALE_FACTOR=2 shoot --variant hidpi
# The Windows edition's picture, under Wine, when its build is there (scripts/windows.sh).
if [ -x "$ROOT/build-windows/bin/quorvix-load-editor.exe" ]; then
    "$ROOT/scripts/windows-screenshot.sh"
else
    echo "docs/windows-main-window.png left as it is: run scripts/windows.sh first" >&2
fi
