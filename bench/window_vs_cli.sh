#!/usr/bin/env bash
# Times conversions in the window against murgleimg-cli, the window's event
# pump and Cancel, on two pictures:
#   - a default conversion of a 3840 x 2160 photo-like PNG: Calculate at most
#     the converter's whole job, Cancel handled within 50 ms;
#   - a 6000 x 4000 noisy JPEG at 1000 characters per row (a text of about
#     10 MB): Calculate within 1.5 times the converter's whole job.
#   bench/window_vs_cli.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
photo=$(bench_photo_png)
large=$(bench_noisy_jpg 6000x4000)
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24")
echo "$(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg) before"
GSETTINGS_BACKEND=memory "${run[@]}" "$build/bench/window/window_bench" "$photo" "$build/murgleimg-cli" "$rounds" \
  2>/dev/null
GSETTINGS_BACKEND=memory "${run[@]}" "$build/bench/window/window_bench" "$large" "$build/murgleimg-cli" "$rounds" \
  1000 1.5 2>/dev/null
echo "load average $(cut -d' ' -f1 /proc/loadavg) after"
