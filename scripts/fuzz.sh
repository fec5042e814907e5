#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for a bounded time on its committed corpus. Any sanitizer report fails the run and is
# printed, with the input that caused it (kept in $KTV_FUZZ_FOUND_DIR/artifacts/<target>). Inputs
# that reach new code are kept in $KTV_FUZZ_FOUND_DIR/<target> (default build-fuzz/found) for
# adding to the corpus.
# Usage: scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build="${KTV_FUZZ_BUILD_DIR:-build-fuzz}"
found="${KTV_FUZZ_FOUND_DIR:-$build/found}"
scripts/setup.sh
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Hits across clones in other folders (CI builds a fresh clone).
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
CXX=clang++ CC=clang cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKTV_FUZZ=ON -DKTV_BENCH=OFF -DKTV_WERROR="${KTV_WERROR:-OFF}" "${launcher[@]}" >/dev/null
targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake --build "$build" -j "$(nproc)" --target $targets
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
reports='ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer'
status=0
for t in $targets; do
    corpus="fuzz/corpus/${t#fuzz_}"
    new="$found/$t"
    artifacts="$found/artifacts/$t"
    mkdir -p "$corpus" "$new" "$artifacts"
    log=$(mktemp)
    echo "== $t for ${seconds}s"
    # New inputs go to $new; the committed corpus is read, not rewritten by CI.
    rc=0
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$new" "$corpus" 2>"$log" || rc=$?
    if ((rc != 0)) || grep -qE "$reports" "$log"; then
        status=1
        echo "!! $t failed (exit code $rc):"
        # The report itself, wherever it is in the log; else how the run ended.
        if grep -qE "$reports|deadly signal" "$log"; then
            grep -E -A40 "$reports|deadly signal" "$log" | head -120 || true
        else
            tail -40 "$log"
        fi
        for a in "$artifacts"/*; do
            [ -e "$a" ] || continue
            echo "-- input $a ($(stat -c %s "$a") bytes), base64:"
            base64 -w 100 "$a" | head -40
        done
    else
        grep -E "stat::number_of_executed_units|Done" "$log" | tail -2
    fi
    echo "   $(find "$new" -maxdepth 1 -type f | wc -l) new inputs kept in $new"
    rm -f "$log"
done
exit $status
