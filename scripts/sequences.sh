#!/usr/bin/env bash
# Random sequences of user actions and drive behaviours against the whole program, on fresh
# random seeds beyond the fixed ones of the suite (a fuzz-style run):
#   scripts/sequences.sh [RUNS] [STEPS]      defaults: 100 sequences of 600 steps
# A failure names its seed; KTV_SEQUENCE_SEED=<seed> KTV_SEQUENCE_STEPS=<steps> replays it.
# KTV_SEQUENCE_BASE=<n> runs the seeds n, n+1, ... instead of fresh ones.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KTV_BUILD_DIR:-build}"
[[ -x "$build/tests/shell/test_sequences" ]] || scripts/build.sh
QT_QPA_PLATFORM=offscreen KTV_SEQUENCE_RUNS="${1:-100}" KTV_SEQUENCE_STEPS="${2:-600}" \
    "$build/tests/shell/test_sequences" longRun
