#!/usr/bin/env bash
# Sets up everything needed on a fresh Debian 12 machine and runs every test headless: once in a
# normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

ensure_packages "${BASE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" ${EXTRA_TEST_PACKAGES:-}
export QT_QPA_PLATFORM=offscreen

build_tree "$ROOT/build"
build_tree "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DLOADEDIT_SANITIZE=ON

echo "== tests (release build)"
(cd "$ROOT/build" && ctest --output-on-failure -j"$(nproc)")
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$ROOT/build-asan" && ctest --output-on-failure -j"$(nproc)")
