#!/usr/bin/env bash
# The builds the scripts make: the release preset needs no Qt Test and builds only what ships, the
# scripts' build_tree configures on every call (so a changed option takes effect) and builds once,
# and run.sh builds only what it starts.
#   presets_check.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Packaging: configures with Qt Test made unfindable, and offers no test, benchmark, tool or
# fuzz target.
cmake -S "$source_dir" --preset release -B "$scratch/release" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON \
    >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; fail "the release preset needs Qt Test"; }
targets="$(cmake --build "$scratch/release" --target help)"
for target in quorvix-load-editor loaddef; do
    grep -qE "^\.\.\. $target( |$)" <<<"$targets" || fail "the release preset does not build $target"
done
unwanted="$(grep -E '^\.\.\. (tst_|bench_|fuzz_|loadedit-screenshots|loadedit-gencodepage)' <<<"$targets" || true)"
[ -z "$unwanted" ] || fail "the release preset builds what does not ship:"$'\n'"$unwanted"

# build_tree, with cmake replaced by a recorder, over a build folder that is already configured.
(
    cmake() { echo "$*" >>"$scratch/calls"; }
    source "$source_dir/scripts/setup.sh"
    ROOT="$scratch"
    cd "$scratch"
    mkdir -p "$scratch/build" "$scratch/default"
    touch "$scratch/build/CMakeCache.txt" "$scratch/default/CMakeCache.txt"
    build_tree default
    build_tree default -DLOADEDIT_TESTS=OFF
)
grep -qx -- '--preset default -DLOADEDIT_TESTS=OFF' "$scratch/calls" ||
    fail "build_tree did not configure again with the new option:"$'\n'"$(cat "$scratch/calls")"
[ "$(grep -c -- '^--build' "$scratch/calls")" = 2 ] ||
    fail "build_tree does not build exactly once a call:"$'\n'"$(cat "$scratch/calls")"
[ "$(grep -c -- '^--preset default' "$scratch/calls")" = 2 ] ||
    fail "build_tree did not configure on every call:"$'\n'"$(cat "$scratch/calls")"
# run.sh builds the release preset alone and starts what it built; ./test.sh builds the rest. Run
# from a copy, with cmake a recorder, every package present and the editor a stand-in.
mkdir -p "$scratch/run/scripts" "$scratch/run/bin" "$scratch/run/build/src/ui" \
    "$scratch/run/build-release/src/ui"
cp "$source_dir/run.sh" "$scratch/run/"
cp "$source_dir/scripts/setup.sh" "$scratch/run/scripts/"
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$scratch/run/calls" >"$scratch/run/bin/cmake"
printf '#!/bin/sh\necho "install ok installed"\n' >"$scratch/run/bin/dpkg-query"
for build in build build-release; do
    printf '#!/bin/sh\necho %s "$@"\n' "$build" >"$scratch/run/$build/src/ui/quorvix-load-editor"
done
chmod +x "$scratch"/run/bin/* "$scratch"/run/build*/src/ui/quorvix-load-editor
started="$(PATH="$scratch/run/bin:$PATH" QT_QPA_PLATFORM=offscreen "$scratch/run/run.sh" a.def)" ||
    fail "run.sh failed"
[ "$started" = "build-release a.def" ] || fail "run.sh started: $started"
presets="$(grep -o -- '--preset [^ ]*' "$scratch/run/calls" | sort -u)"
[ "$presets" = "--preset release" ] ||
    fail "run.sh configures and builds more than the release preset:"$'\n'"$(cat "$scratch/run/calls")"

echo "presets, build_tree and run.sh check out"
