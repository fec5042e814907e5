#!/usr/bin/env bash
# Configures and builds into build/ (or $KTV_BUILD_DIR). KTV_WERROR=ON makes warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KTV_BUILD_DIR:-build}"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Hits across clones in other folders (CI builds a fresh clone).
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KTV_BUILD_TYPE:-RelWithDebInfo}" \
    -DKTV_WERROR="${KTV_WERROR:-OFF}" -DKTV_DEBUG_INFO="${KTV_DEBUG_INFO:-ON}" "${launcher[@]}" "$@" \
    >/dev/null
cmake --build "$build" -j "$(nproc)"
