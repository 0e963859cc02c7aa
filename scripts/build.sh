#!/usr/bin/env bash
# Configures (once) and builds the Release tree in build/: every target, or
# only the ones named (scripts/build.sh murgleimg murgleimg-cli).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
# A job a core, and one line that counts the steps instead of a line for
# each; what the compiler says (warnings, errors) still shows in full.
NINJA_STATUS="[%f/%t] " cmake --build build -j "$(nproc)" "${targets[@]}" 2>&1 |
  while IFS= read -r line; do
    case $line in
      \[*/*\]\ *) printf '\rBuilding: step %s' "${line%%]*}]" ;;
      *) printf '\n%s\n' "$line" ;;
    esac
  done
echo
