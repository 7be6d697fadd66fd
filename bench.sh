#!/usr/bin/env bash
# Builds in release mode and prints the speed and memory of reading and writing load.def files.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
ensure_packages "${BASE_PACKAGES[@]}"
build_tree "$ROOT/build-release" -DCMAKE_BUILD_TYPE=Release -DLOADEDIT_TESTS=OFF
"$ROOT/build-release/bench/bench_io"
QT_QPA_PLATFORM=offscreen "$ROOT/build-release/bench/bench_view"
