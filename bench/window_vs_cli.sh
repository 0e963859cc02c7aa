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
# A settings folder of its own: the window starts from its defaults, not
# from what a user saved, and GTK takes a double-click time of 50 ms from
# it. Calculate turns into Cancel under the pointer, and a click within the
# double-click time of the run's start is no Cancel (the end of a double
# click); with the desktop's 400 ms, a run of the 4K picture on both cores
# ends before any click can count, and Cancel could not be timed at all.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/gtk-3.0"
printf '[Settings]\ngtk-double-click-time=50\n' >"$config/gtk-3.0/settings.ini"
export XDG_CONFIG_HOME=$config
echo "$(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg) before"
GSETTINGS_BACKEND=memory "${run[@]}" "$build/bench/window/window_bench" "$photo" "$build/murgleimg-cli" "$rounds" \
  2>/dev/null
GSETTINGS_BACKEND=memory "${run[@]}" "$build/bench/window/window_bench" "$large" "$build/murgleimg-cli" "$rounds" \
  1000 1.5 2>/dev/null
echo "load average $(cut -d' ' -f1 /proc/loadavg) after"
