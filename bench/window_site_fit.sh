#!/usr/bin/env bash
# Times the window's fit of the characters per row to a site (the For
# choice) on a 6000 x 4000 noisy JPEG against the converter's --for, with
# how often the window handled its events while it fitted.
#   bench/window_site_fit.sh [BUILD_DIR] [ROUNDS] [SITE]
set -euo pipefail
build=${1:-build}
rounds=${2:-3}
site=${3:-bluesky}
# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
large=$(bench_noisy_jpg 6000x4000)
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24")
echo "$(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg) before"
GSETTINGS_BACKEND=memory "${run[@]}" "$build/bench/window/site_fit_bench" "$large" "$build/murgleimg-cli" "$site" \
  "$rounds" 2>/dev/null
echo "load average $(cut -d' ' -f1 /proc/loadavg) after"
