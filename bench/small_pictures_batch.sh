#!/usr/bin/env bash
# --output-dir batches of many small pictures of the formats decoded in a
# process of their own: the SVG drawings alone, the WebP pictures alone, and
# all of them with GIFs as one batch. Each is timed for the converter and,
# when a second converter is named (an earlier build, say), for that one
# too, rounds interleaved so that both see the same machine. Prints each
# batch's median time on the clock and processor time (the converter's, the
# decoder server's and the decoders' together) a picture, and the ratios.
#   bench/small_pictures_batch.sh [CONVERTER [OTHER_CONVERTER]] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/murgleimg-cli}
other=${2:-}
rounds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=20
mkdir -p "$work/svg" "$work/webp" "$work/all"
convert -size 120x80 -seed 3 plasma:fractal -depth 8 "$work/base.png"
for i in $(seq 1 $count); do
  cwebp -quiet -q 80 "$work/base.png" -o "$work/webp/w$i.webp"
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"><rect x="%d" y="10" width="50" height="30"/><circle cx="90" cy="40" r="20" fill="#369"/><text x="5" y="75" font-size="14">Ab %d</text></svg>' "$i" "$i" > "$work/svg/s$i.svg"
  convert "$work/base.png" -colors 64 "$work/all/g$i.gif"
done
cp "$work"/svg/* "$work"/webp/* "$work/all/"

# One batch: its time on the clock and its processor time, in seconds. The
# command is started by a process that takes in its orphans (the decoder
# server outlives the converter by a moment) and waits for all of them, so
# that the processor time holds every process the batch made.
batch() {
  python3 - "$1" -q -j 2 --output-dir "$work/out" "$2"/* <<'EOF_RUN'
import ctypes, os, resource, subprocess, sys, time
ctypes.CDLL(None).prctl(36, 1)  # PR_SET_CHILD_SUBREAPER
start = time.monotonic()
subprocess.run(sys.argv[1:], check=True)
wall = time.monotonic() - start
while True:
    try:
        os.wait()
    except ChildProcessError:
        break
used = resource.getrusage(resource.RUSAGE_CHILDREN)
print(wall, used.ru_utime + used.ru_stime)
EOF_RUN
  rm -rf "$work/out"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-6s %-40s %9s %9s\n' batch converter 'wall ms' 'cpu ms'
printf '%-6s %-40s %9s %9s\n' '' '' 'a picture' 'a picture'
for set in svg webp all; do
  pictures=$(ls "$work/$set" | wc -l)
  : > "$work/this" && : > "$work/that"
  for _ in $(seq 1 "$rounds"); do
    batch "$cli" "$work/$set" >> "$work/this"
    if [ -n "$other" ]; then batch "$other" "$work/$set" >> "$work/that"; fi
  done
  line() {
    local wall cpu
    wall=$(cut -d' ' -f1 < "$2" | median)
    cpu=$(cut -d' ' -f2 < "$2" | median)
    printf '%-6s %-40s %9.1f %9.1f\n' "$set" "$1" "$(echo "$wall * 1000 / $pictures" | bc -l)" \
      "$(echo "$cpu * 1000 / $pictures" | bc -l)"
    echo "$wall $cpu" > "$2.median"
  }
  line "$cli" "$work/this"
  if [ -n "$other" ]; then
    line "$other" "$work/that"
    read -r a b < "$work/this.median"
    read -r c d < "$work/that.median"
    printf '%-6s %-40s %9.2f %9.2f\n' "$set" "ratio (first / second)" "$(echo "$a / $c" | bc -l)" "$(echo "$b / $d" | bc -l)"
  fi
done
