#!/usr/bin/env bash
# Sets up everything needed on a fresh Debian 12 machine, builds the editor and starts it. Only the
# release build, which holds the two programs alone: the first window comes after the smallest
# build, and ./test.sh builds the tests, benchmarks and tools.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

ensure_packages "${BASE_PACKAGES[@]}"
build_tree release

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display to show the editor on. Start it inside a virtual one:" >&2
    echo "    xvfb-run ./run.sh        (apt-get install xvfb)" >&2
    exit 1
fi
exec "$ROOT/build-release/src/ui/quorvix-load-editor" "$@"
