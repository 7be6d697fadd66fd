#!/usr/bin/env bash
# Regenerates the pictures in docs/ from the built windows, without a display.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages "${BASE_PACKAGES[@]}"
build_tree "$ROOT/build"
QT_QPA_PLATFORM=offscreen "$ROOT/build/tools/loadedit-screenshots" "$ROOT/docs" "$@"
