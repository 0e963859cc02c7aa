#!/usr/bin/env bash
# Times one converter call on 8 copies of a 3840 x 2160 photo-like JPEG
# (--output-dir, one job a core) against jp2a run on the same files two at
# a time (xargs -P 2 -n 1 jp2a --width=640), in one run, rounds interleaved.
#   bench/batch_vs_jp2a.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
"$here/../scripts/install-deps.sh" > /dev/null  # jp2a, from Debian
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
jpg=$(bench_photo_jpg)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in 1 2 3 4 5 6 7 8; do cp "$jpg" "$work/photo-$i.jpg"; done
files=("$work"/photo-?.jpg)

# Wall time and processor time (user + system, children included) of a
# command, in milliseconds: "WALL CPU". On a machine shared with other work
# the wall time follows the load; the processor time does not.
TIMEFORMAT='%R %U %S'
measure() { { time "$@" > /dev/null 2>&1; } 2>&1 | awk '{printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000}'; }
batch() { rm -rf "$work/out"; "$build/murgleimg-cli" -q --output-dir "$work/out" "${files[@]}"; }
jp2a_pairs() { printf '%s\n' "${files[@]}" | xargs -P 2 -n 1 jp2a --width=640; }
single_loop() { for f in "${files[@]}"; do "$build/murgleimg-cli" -q "$f"; done; }
declare -a bw bc jw jc sw sc
for _ in $(seq "$runs"); do
  read -r w c < <(measure batch); bw+=("$w"); bc+=("$c")
  read -r w c < <(measure jp2a_pairs); jw+=("$w"); jc+=("$c")
  read -r w c < <(measure single_loop); sw+=("$w"); sc+=("$c")
done
[ "$(ls "$work/out" | wc -l)" -eq 8 ] || { echo "the batch did not write 8 texts" >&2; exit 1; }

echo "8 copies of a 3840x2160 JPEG, $(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg), median of $runs interleaved rounds"
printf '%-46s %7s %9s\n' "" "wall ms" "cpu ms"
row() { printf '%-46s %7d %9d  %.2fx the batch (wall)\n' "$1" "$2" "$3" "$(awk "BEGIN{print $2/$4}")"; }
b=$(median "${bw[@]}")
row "murgleimg-cli --output-dir (one call)" "$b" "$(median "${bc[@]}")" "$b"
row "xargs -P 2 -n 1 jp2a --width=640" "$(median "${jw[@]}")" "$(median "${jc[@]}")" "$b"
row "murgleimg-cli once a file, one after another" "$(median "${sw[@]}")" "$(median "${sc[@]}")" "$b"
