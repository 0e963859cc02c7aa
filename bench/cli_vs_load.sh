#!/usr/bin/env bash
# Times the converter on a 3840 x 2160 photo-like PNG against a program that
# only loads the same image with the toolkit, in one run, and prints ratios.
#   bench/cli_vs_load.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-7}
# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
image=$(bench_photo_png)

# Runs the four commands in turn, RUNS rounds, so that a busy machine slows
# all of them alike; prints the median wall time of each in milliseconds.
declare -a load cli blur nospeed
for _ in $(seq "$runs"); do
  load+=("$(ms "$build/bench/load_only" "$image")")
  cli+=("$(ms "$build/murgleimg-cli" -q "$image")")
  blur+=("$(ms "$build/murgleimg-cli" -q --blur "$image")")
  nospeed+=("$(ms "$build/murgleimg-cli" -q --no-speed "$image")")
done
load=$(median "${load[@]}"); cli=$(median "${cli[@]}"); blur=$(median "${blur[@]}"); nospeed=$(median "${nospeed[@]}")

echo "3840x2160 plasma PNG, median of $runs interleaved rounds"
printf '%-28s %6d ms\n' "toolkit load only" "$load"
printf '%-28s %6d ms  %.2fx load\n' "converter, defaults" "$cli" "$(awk "BEGIN{print $cli/$load}")"
printf '%-28s %6d ms  %.2fx load\n' "converter, --blur" "$blur" "$(awk "BEGIN{print $blur/$load}")"
printf '%-28s %6d ms  %.2fx load\n' "converter, --no-speed" "$nospeed" "$(awk "BEGIN{print $nospeed/$load}")"
