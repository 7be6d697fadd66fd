#!/usr/bin/env bash
# Sets up everything needed on a fresh Debian 12 machine and runs every test headless: once in a
# normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

ensure_packages "${BASE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" ${EXTRA_TEST_PACKAGES:-}
export QT_QPA_PLATFORM=offscreen

build_tree default
build_tree asan

# The test presets set the display and the sanitizers' options.
echo "== tests (release build)"
(cd "$ROOT" && ctest --preset default -j"$(nproc)")
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
(cd "$ROOT" && ctest --preset asan -j"$(nproc)")
