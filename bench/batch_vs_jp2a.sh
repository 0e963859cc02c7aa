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
png=$("$here/bench_photo.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert "$png" -quality 90 "$work/photo.jpg"
for i in 1 2 3 4 5 6 7 8; do cp "$work/photo.jpg" "$work/photo-$i.jpg"; done
files=("$work"/photo-?.jpg)

ms() { local s e; s=$(date +%s%N); "$@" > /dev/null 2>&1; e=$(date +%s%N); echo $(( (e - s) / 1000000 )); }
batch() { rm -rf "$work/out"; "$build/murgleimg-cli" -q --output-dir "$work/out" "${files[@]}"; }
jp2a_pairs() { printf '%s\n' "${files[@]}" | xargs -P 2 -n 1 jp2a --width=640; }
single_loop() { for f in "${files[@]}"; do "$build/murgleimg-cli" -q "$f"; done; }
declare -a b j s
for _ in $(seq "$runs"); do
  b+=("$(ms batch)")
  j+=("$(ms jp2a_pairs)")
  s+=("$(ms single_loop)")
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
b=$(median "${b[@]}"); j=$(median "${j[@]}"); s=$(median "${s[@]}")
[ "$(ls "$work/out" | wc -l)" -eq 8 ] || { echo "the batch did not write 8 texts" >&2; exit 1; }

echo "8 copies of a 3840x2160 JPEG, $(nproc) cores, median of $runs interleaved rounds"
printf '%-44s %6d ms\n' "murgleimg-cli --output-dir (one call)" "$b"
printf '%-44s %6d ms  %.2fx the batch\n' "xargs -P 2 -n 1 jp2a --width=640" "$j" "$(awk "BEGIN{print $j/$b}")"
printf '%-44s %6d ms  %.2fx the batch\n' "murgleimg-cli once a file, one after another" "$s" "$(awk "BEGIN{print $s/$b}")"
