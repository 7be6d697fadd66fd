#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for SECONDS (default 60). New inputs go to build-fuzz/corpus, crashes to
# build-fuzz/artifacts; the seeds in fuzz/seeds are only read. A crash stays in artifacts: once
# fixed, copy it into fuzz/seeds by hand so that every test run replays it.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
SECONDS_EACH="${1:-60}"

ensure_packages "${BASE_PACKAGES[@]}" clang libclang-rt-14-dev
build_tree fuzz

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
# FUZZ_TARGETS picks some of them.
for target in ${FUZZ_TARGETS:-fuzz_records fuzz_textid fuzz_row fuzz_import fuzz_picture}; do
    corpus="$ROOT/build-fuzz/corpus/$target"
    artifacts="$ROOT/build-fuzz/artifacts/$target/"
    mkdir -p "$corpus" "$artifacts"
    echo "== $target for ${SECONDS_EACH}s"
    if ! "$ROOT/build-fuzz/fuzz/$target" "$corpus" "$ROOT/fuzz/seeds/$target" \
        -max_total_time="$SECONDS_EACH" -artifact_prefix="$artifacts" -print_final_stats=1 \
        2>"$ROOT/build-fuzz/$target.log"; then
        status=1
        tail -n 40 "$ROOT/build-fuzz/$target.log"
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|cov: ' "$ROOT/build-fuzz/$target.log" | tail -n 3
done
exit $status
