#!/usr/bin/env bash
# Times how soon the window shows the new result after a change of its
# preparation, on a 12-megapixel photo-like JPEG converted at 80 per row.
# Target: within 150 ms of the change (the pause for the settings to rest
# included).
#   bench/window_update.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build}
rounds=${2:-9}
# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
image=$(bench_noisy_jpg 4000x3000)
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24")
GSETTINGS_BACKEND=memory "${run[@]}" "$build/bench/window/update_bench" "$image" "$rounds" 2>/dev/null
