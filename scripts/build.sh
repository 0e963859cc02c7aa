#!/usr/bin/env bash
# Configures (once) and builds the Release tree in build/: every target, or
# only the ones named (scripts/build.sh murgleimg murgleimg-cli).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
if [ $# -gt 0 ]; then
  cmake --build build --target "$@"
else
  cmake --build build
fi
