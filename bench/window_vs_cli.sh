#!/usr/bin/env bash
# Times a default conversion of a 3840 x 2160 photo-like PNG in the window
# against murgleimg-cli, and the window's per-cell event pump.
#   bench/window_vs_cli.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
image=$(bench_photo_png)
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24")
GSETTINGS_BACKEND=memory "${run[@]}" "$build/bench/window/window_bench" "$image" "$build/murgleimg-cli" "$rounds" 2>/dev/null
