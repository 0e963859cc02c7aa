#!/usr/bin/env bash
# One --output-dir batch of many small pictures of the formats decoded in a
# process of their own (WebP, SVG, GIF), timed for the converter and, when
# a second converter is named (an earlier build, say), for that one too,
# rounds interleaved so that both see the same machine. Prints each run's
# median and the time a picture, and the ratio of the two.
#   bench/small_pictures_batch.sh [CONVERTER [OTHER_CONVERTER]] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/murgleimg-cli}
other=${2:-}
rounds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=20
mkdir "$work/in"
convert -size 120x80 -seed 3 plasma:fractal -depth 8 "$work/base.png"
for i in $(seq 1 $count); do
  cwebp -quiet -q 80 "$work/base.png" -o "$work/in/w$i.webp"
  convert "$work/base.png" -colors 64 "$work/in/g$i.gif"
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"><rect x="%d" y="10" width="50" height="30"/><circle cx="90" cy="40" r="20" fill="#369"/><text x="5" y="75" font-size="14">Ab %d</text></svg>' "$i" "$i" > "$work/in/s$i.svg"
done
pictures=$((count * 3))

# Seconds one batch takes.
batch() { local start end; start=$(date +%s.%N); "$1" -q -j 2 --output-dir "$work/out" "$work"/in/*; end=$(date +%s.%N); rm -rf "$work/out"; echo "$end - $start" | bc; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: > "$work/this" && : > "$work/that"
for _ in $(seq 1 "$rounds"); do
  batch "$cli" >> "$work/this"
  if [ -n "$other" ]; then batch "$other" >> "$work/that"; fi
done
this=$(median < "$work/this")
printf '%-50s %6.2f s  %5.1f ms a picture\n' "$cli" "$this" "$(echo "$this * 1000 / $pictures" | bc -l)"
if [ -n "$other" ]; then
  that=$(median < "$work/that")
  printf '%-50s %6.2f s  %5.1f ms a picture\n' "$other" "$that" "$(echo "$that * 1000 / $pictures" | bc -l)"
  printf 'ratio: %.2f\n' "$(echo "$this / $that" | bc -l)"
fi
