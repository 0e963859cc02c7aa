#!/usr/bin/env bash
# Times the converter on the same 3840 x 2160 photo-like picture as PNG,
# JPEG, JPEG with an orientation tag, WebP, AVIF, HEIC and JPEG XL, in one
# run, and prints each against the PNG.
#   bench/picture_formats.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
here=$(dirname "$0")
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
image=$(bench_photo_png)
out=$(dirname "$image")
base=$out/plasma-3840x2160
jpg=$(bench_photo_jpg)
[ -f "$base-turned.jpg" ] || python3 "$here/../tests/formats/exif.py" jpeg "$jpg" "$base-turned.jpg" 6
[ -f "$base.webp" ] || cwebp -quiet -q 80 "$image" -o "$base.webp"
[ -f "$base.avif" ] || avifenc -s 8 "$image" "$base.avif" > /dev/null
[ -f "$base.heic" ] || heif-enc -q 60 "$image" -o "$base.heic" > /dev/null
[ -f "$base.jxl" ] || cjxl -q 80 "$image" "$base.jxl" > /dev/null 2>&1
files=("$image" "$jpg" "$base-turned.jpg" "$base.webp" "$base.avif" "$base.heic" "$base.jxl")

# Every file in turn, RUNS rounds, so that a busy machine slows all alike.
declare -A times
for _ in $(seq "$runs"); do
  for f in "${files[@]}"; do times[$f]+="$(ms "$build/murgleimg-cli" -q "$f") "; done
done
# shellcheck disable=SC2086
png=$(median ${times[$image]})
echo "3840x2160 plasma, converter with defaults, median of $runs interleaved rounds"
for f in "${files[@]}"; do
  # shellcheck disable=SC2086
  t=$(median ${times[$f]})
  printf '%-32s %6d ms  %.2fx PNG\n' "$(basename "$f")" "$t" "$(awk "BEGIN{print $t/$png}")"
done
