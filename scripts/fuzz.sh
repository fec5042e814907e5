#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for a bounded time on its committed corpus. Usage: scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build="${KTV_FUZZ_BUILD_DIR:-build-fuzz}"
scripts/setup.sh
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Hits across clones in other folders (CI builds a fresh clone).
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
CXX=clang++ CC=clang cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKTV_FUZZ=ON -DKTV_BENCH=OFF "${launcher[@]}" >/dev/null
targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake --build "$build" -j "$(nproc)" --target $targets
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
status=0
for t in $targets; do
    corpus="fuzz/corpus/${t#fuzz_}"
    mkdir -p "$corpus"
    work=$(mktemp -d)
    echo "== $t for ${seconds}s"
    # New inputs go to a scratch folder; the committed corpus is read, not rewritten by CI.
    if ! "$build/fuzz/$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/" "$work" "$corpus" 2>"$work/log"; then
        status=1
        tail -40 "$work/log"
        ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2>/dev/null || true
    else
        grep -E "stat::number_of_executed_units|Done" "$work/log" | tail -2
    fi
done
exit $status
