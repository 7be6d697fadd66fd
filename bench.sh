#!/usr/bin/env bash
# Builds in release mode and prints the speed and memory of reading and writing load.def files,
# of the editor's window with a million rows, of pasting rows from a spreadsheet, of showing the
# missions' pictures, of loaddef against a Python script, and how soon the editor's window shows
# against a bare Qt window's.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
ensure_packages "${BASE_PACKAGES[@]}"
# The command-line benchmark compares loaddef with a Python script.
command -v python3 >/dev/null || ensure_packages python3
# The start is timed on an X server of its own, under a window manager, by a program that watches
# the server (XCB).
ensure_packages xvfb xauth openbox libxcb1-dev
build_tree bench
"$ROOT/build-bench/bench/bench_io"
QT_QPA_PLATFORM=offscreen "$ROOT/build-bench/bench/bench_view"
QT_QPA_PLATFORM=offscreen "$ROOT/build-bench/bench/bench_clipboard"
QT_QPA_PLATFORM=offscreen "$ROOT/build-bench/bench/bench_pictures"
"$ROOT/build-bench/bench/bench_cli"
"$ROOT/tests/own_home.sh" "$ROOT/tests/own_x.sh" "$ROOT/build-bench/bench/bench_startup"
