#!/usr/bin/env bash
# Sets up everything needed on a fresh Debian 12 machine and runs every test headless: once in a
# normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer, and the tests that
# start threads (CTest label "threads") once more under ThreadSanitizer.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

ensure_packages "${BASE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" ${EXTRA_TEST_PACKAGES:-}
export QT_QPA_PLATFORM=offscreen

build_tree default
build_tree asan
# Only the tests labelled "threads" (the preset builds that target alone).
build_tree tsan

# The suite runs in a home of its own (each test also gets one through tests/own_home.sh): nothing
# it or Qt keeps between runs may reach the real home folder.
TEST_HOME=$(mktemp -d "${TMPDIR:-/tmp}/loadedit-tests.XXXXXX")
trap 'rm -rf "$TEST_HOME"' EXIT
export HOME="$TEST_HOME" XDG_CONFIG_HOME="$TEST_HOME/.config" XDG_DATA_HOME="$TEST_HOME/.local/share"
export XDG_CACHE_HOME="$TEST_HOME/.cache" XDG_STATE_HOME="$TEST_HOME/.local/state"

# The test presets set the display and the sanitizers' options.
echo "== tests (release build)"
(cd "$ROOT" && ctest --preset default -j"$(nproc)")
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
(cd "$ROOT" && ctest --preset asan -j"$(nproc)")
echo "== tests that start threads (ThreadSanitizer)"
(cd "$ROOT" && ctest --preset tsan -j"$(nproc)")
