#!/usr/bin/env bash
# Sets up, builds and starts ktv410 against the built-in simulated drive. Extra arguments go to
# ktv410 (for example --port /dev/ttyUSB0 to talk to a real drive instead).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build="${KTV_BUILD_DIR:-build}"
if (($#)); then
    exec "$build/src/app/ktv410" "$@"
fi
exec "$build/src/app/ktv410" --simulate DV730
