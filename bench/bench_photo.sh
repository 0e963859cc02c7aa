#!/usr/bin/env bash
# Prints the path of the 3840 x 2160 photo-like PNG the timing scripts use,
# drawing it (ImageMagick's plasma fractal, a fixed seed) the first time.
set -euo pipefail
out=$(dirname "$0")/out
mkdir -p "$out"
image="$out/plasma-3840x2160.png"
[ -f "$image" ] || convert -size 3840x2160 -seed 7 plasma:fractal -depth 8 "$image"
echo "$image"
