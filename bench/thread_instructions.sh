#!/usr/bin/env bash
# Counts the instructions each thread of a default conversion executes
# (valgrind's callgrind, one thread at a time), beside those of the decode
# alone, on the noisy 3840 x 2160 JPEG and PNG. Instruction counts do not
# depend on the machine's load, so two builds compare on a busy machine
# where wall times do not; the thread that the picture's reading waits for
# (the JPEG reader, the PNG inflater) should carry no more than the floor.
#   bench/thread_instructions.sh [BUILD_DIR] [OTHER_CONVERTER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
other=${2:-}
command -v valgrind > /dev/null || { echo "$0: needs valgrind" >&2; exit 2; }
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
jpg=$(bench_noisy_jpg 3840x2160)
png=$(bench_noisy_png 3840x2160)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions of each thread of COMMAND, in the order the threads started.
per_thread() {
  rm -f "$work"/cg.out*
  valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/cg.out" "$@" \
    > /dev/null 2> "$work/err" || { echo "$0: failed: $* ($(tail -n 1 "$work/err"))" >&2; return; }
  for f in "$work"/cg.out*; do
    awk '/^summary:/ { printf "%7.1f ", $2 / 1e6 }' "$f"
  done
}

echo "millions of instructions per thread (main thread first, then in the order they started)"
for pic in jpg png; do
  case $pic in
    jpg) file=$jpg; floor=(djpeg -outfile /dev/null "$file"); floor_label="djpeg (decode alone)" ;;
    png) file=$png; floor=("$build/bench/inflate_only" "$file"); floor_label="inflate alone" ;;
  esac
  printf '%-5s %-26s %s\n' "$pic" "murgleimg-cli" "$(per_thread "$build/murgleimg-cli" "$file")"
  [ -z "$other" ] || printf '%-5s %-26s %s\n' "$pic" "other converter" "$(per_thread "$other" "$file")"
  printf '%-5s %-26s %s\n' "$pic" "$floor_label" "$(per_thread "${floor[@]}")"
done
exit 0
