#!/usr/bin/env bash
# Builds a release tree in build-bench/ and prints every benchmark figure against its target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
command -v valgrind >/dev/null || apt-get install -y -qq valgrind >/dev/null
KTV_BUILD_DIR=build-bench KTV_BUILD_TYPE=Release scripts/build.sh
exec python3 bench/run.py build-bench
