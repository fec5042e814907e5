#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs it. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
KTV_BUILD_DIR="${KTV_ASAN_BUILD_DIR:-build-asan}" KTV_BUILD_TYPE=Debug \
    scripts/build.sh -DKTV_SANITIZE=ON -DKTV_BENCH=OFF
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$PWD/scripts/asan.supp"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The fault runs check recovery paths, not endurance: shorter under the sanitizers.
export KTV_FAULT_RUN_MS="${KTV_FAULT_RUN_MS:-10000}"
cd "${KTV_ASAN_BUILD_DIR:-build-asan}"
ctest --output-on-failure -j "$(nproc)" "$@"
