#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for SECONDS (default 60). New inputs go to build-fuzz/corpus, crashes to
# build-fuzz/artifacts; the seeds in fuzz/seeds are only read. A crash stays in artifacts: once
# fixed, copy it into fuzz/seeds by hand so that every test run replays it.
#
# Then the editor's window itself: tst_sessions (under AddressSanitizer and UBSan) runs sessions
# of random user actions for SECONDS with seeds it has not run before (SESSION_SEED sets the
# first); a failing session prints its seed and action, to replay with
# LOADEDIT_SESSION_SEED=... LOADEDIT_SESSION_ACTIONS=... build-asan/tests/tst_sessions.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
SECONDS_EACH="${1:-60}"

ensure_packages "${BASE_PACKAGES[@]}" clang libclang-rt-14-dev

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
# FUZZ_TARGETS picks some of them ("sessions" is the window's).
targets="${FUZZ_TARGETS:-fuzz_records fuzz_textid fuzz_row fuzz_import fuzz_picture sessions}"
fuzzers="${targets//sessions/}"
[ -n "${fuzzers// /}" ] && build_tree fuzz
for target in $targets; do
    [ "$target" = sessions ] && continue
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
if [[ " $targets " == *" sessions "* ]]; then
    (cd "$ROOT" && cmake --preset asan >/dev/null &&
        cmake --build --preset asan -j"$(nproc)" --target tst_sessions)
    seed="${SESSION_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}"
    echo "== tst_sessions for ${SECONDS_EACH}s from seed $seed"
    # The asan test preset sets the display and the sanitizers' options; the test its own home.
    if ! (cd "$ROOT" && LOADEDIT_SESSION_SEED="$seed" LOADEDIT_SESSION_SECONDS="$SECONDS_EACH" \
        ctest --preset asan -R '^tst_sessions$' --timeout $((SECONDS_EACH + 600)) -V \
        >"$ROOT/build-asan/tst_sessions.log" 2>&1); then
        status=1
        grep -v -e 'does not support' "$ROOT/build-asan/tst_sessions.log" | tail -n 40
    fi
    grep -E 'sessions of .* actions' "$ROOT/build-asan/tst_sessions.log" || true
fi
exit $status
