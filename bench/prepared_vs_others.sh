#!/usr/bin/env bash
# Times a prepared conversion of a 24-megapixel photograph (--columns 80 with
# the automatic threshold, with dithering, and made for a font) against
# jp2a --width=80 and chafa -s 80x40 on the same JPEG, interleaved in one
# run, and prints the medians and ratios, and the font's time over
# dithering's (the target: at most 1.5; the font is measured in each run, as
# a single call measures it). Both yardsticks are Debian packages on the project's
# package list. With BEFORE_DIR (a copy of an earlier build's converter and
# its modules), that converter's --dither and --font runs are timed in the
# same rounds, for a change's before and after measured side by side.
#   bench/prepared_vs_others.sh [BUILD_DIR] [RUNS] [BEFORE_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
runs=${2:-9}
before=${3:-}
"$here/../scripts/install-deps.sh"
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
image=$(bench_photo_24mp_jpg)

declare -a auto dither font jp2a chafa beforeDither beforeFont
for _ in $(seq "$runs"); do
  if [ -n "$before" ]; then
    beforeDither+=("$(ms "$before/murgleimg-cli" -q --columns 80 --dither "$image")")
    beforeFont+=("$(ms "$before/murgleimg-cli" -q --font "DejaVu Sans" --columns 80 "$image")")
  fi
  auto+=("$(ms "$build/murgleimg-cli" -q --columns 80 --threshold auto "$image")")
  dither+=("$(ms "$build/murgleimg-cli" -q --columns 80 --dither "$image")")
  font+=("$(ms "$build/murgleimg-cli" -q --font "DejaVu Sans" --columns 80 "$image")")
  jp2a+=("$(ms jp2a --width=80 "$image")")
  chafa+=("$(ms chafa -s 80x40 "$image")")
done
auto=$(median "${auto[@]}"); dither=$(median "${dither[@]}"); font=$(median "${font[@]}"); jp2a=$(median "${jp2a[@]}"); chafa=$(median "${chafa[@]}")

echo "6000x4000 plasma JPEG, median of $runs interleaved rounds"
row() { printf '%-46s %6d ms  %.2fx jp2a  %.2fx chafa\n' "$1" "$2" "$(awk "BEGIN{print $2/$jp2a}")" "$(awk "BEGIN{print $2/$chafa}")"; }
row "murgleimg-cli --columns 80 --threshold auto" "$auto"
row "murgleimg-cli --columns 80 --dither" "$dither"
row "murgleimg-cli --font \"DejaVu Sans\" --columns 80" "$font"
row "jp2a --width=80" "$jp2a"
row "chafa -s 80x40" "$chafa"
printf 'the font over dithering: %.2fx (target: at most 1.5x)\n' "$(awk "BEGIN{print $font/$dither}")"
if [ -n "$before" ]; then
  beforeDither=$(median "${beforeDither[@]}"); beforeFont=$(median "${beforeFont[@]}")
  row "before: --columns 80 --dither" "$beforeDither"
  row "before: --font \"DejaVu Sans\" --columns 80" "$beforeFont"
  printf 'before, the font over dithering: %.2fx; the font after over before: %.2fx\n' \
    "$(awk "BEGIN{print $beforeFont/$beforeDither}")" "$(awk "BEGIN{print $font/$beforeFont}")"
fi
