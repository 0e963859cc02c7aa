#!/usr/bin/env bash
# Prints the path of the 3840 x 2160 photo-like PNG the timing scripts use,
# drawing it the first time.
set -euo pipefail
# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
bench_photo_png
