#!/usr/bin/env bash
# Times the converter on a 3840 x 2160 photo-like PNG against a program that
# only loads the same image with the toolkit, in one run, and prints ratios.
#   bench/cli_vs_load.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-7}
out=$(dirname "$0")/out
mkdir -p "$out"
image="$out/plasma-3840x2160.png"
[ -f "$image" ] || convert -size 3840x2160 -seed 7 plasma:fractal -depth 8 "$image"

# Median wall time of RUNS runs of a command, in milliseconds.
median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}

load=$(median_ms "$build/bench/load_only" "$image")
cli=$(median_ms "$build/murgleimg-cli" -q "$image")
blur=$(median_ms "$build/murgleimg-cli" -q --blur "$image")
nospeed=$(median_ms "$build/murgleimg-cli" -q --no-speed "$image")
echo "3840x2160 plasma PNG, median of $runs runs"
printf '%-28s %6d ms\n' "toolkit load only" "$load"
printf '%-28s %6d ms  %.2fx load\n' "converter, defaults" "$cli" "$(echo "$cli / $load" | bc -l)"
printf '%-28s %6d ms  %.2fx load\n' "converter, --blur" "$blur" "$(echo "$blur / $load" | bc -l)"
printf '%-28s %6d ms  %.2fx load\n' "converter, --no-speed" "$nospeed" "$(echo "$nospeed / $load" | bc -l)"
