#!/usr/bin/env bash
# What a start of the converter costs, side by side in one run: each
# command started ROUNDS times in interleaved rounds, with the median wall
# time of one start (from the shell's clock), and the minor page faults and
# peak resident memory of one start (GNU time). On a virtual machine a page
# fault costs microseconds, so the libraries a start maps show in both.
#   bench/startup_faults.sh [BUILD_DIR] [ROUNDS] [OTHER_CONVERTER...]
# Each OTHER_CONVERTER (an older build, or one linked another way) is timed
# beside build/murgleimg-cli, on --version and on a 1 x 1 PNG; djpeg
# -version and true are the floors. A benchmark reports: it exits 0
# whatever the figures.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
rounds=${2:-100}
shift $(($# > 2 ? 2 : $#))
others=("$@")
for tool in djpeg convert /usr/bin/time; do
  command -v "$tool" > /dev/null || { "$here/../scripts/install-deps.sh" >&2; break; }
done
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
cli=$build/murgleimg-cli
[ -x "$cli" ] || { echo "$0: build $cli first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 1x1 xc:white "$work/one.png"

labels=() commands=()
add() { labels+=("$1"); shift; commands+=("$*"); }
add "murgleimg-cli --version" "$cli" --version
for other in "${others[@]}"; do add "$other --version" "$other" --version; done
add "murgleimg-cli 1x1 PNG" "$cli" "$work/one.png"
for other in "${others[@]}"; do add "$other 1x1 PNG" "$other" "$work/one.png"; done
add "djpeg -version" djpeg -version
add "true" /usr/bin/true

now() { echo "${EPOCHREALTIME//[!0-9]/}"; }
declare -A walls
load_before=$(cut -d' ' -f1 /proc/loadavg)
count=${#commands[@]}
for ((r = 0; r < rounds; r++)); do
  for ((k = 0; k < count; k++)); do
    i=$(((k + r) % count))
    # shellcheck disable=SC2086
    set -- ${commands[$i]}
    start=$(now)
    "$@" > /dev/null 2>&1 || true
    end=$(now)
    walls[$i]+="$((end - start)) "
  done
done

echo "$rounds interleaved starts of each; $(nproc) cores, load average $load_before before, $(cut -d' ' -f1 /proc/loadavg) after"
printf '%-58s %9s %12s %9s\n' command "wall ms" "minor faults" "RSS KiB"
for ((i = 0; i < count; i++)); do
  # shellcheck disable=SC2086
  set -- ${commands[$i]}
  /usr/bin/time -o "$work/time" -f '%R %M' "$@" > /dev/null 2>&1 || true
  read -r faults peak < <(tail -n 1 "$work/time")
  # shellcheck disable=SC2086
  wall=$(median ${walls[$i]})
  printf '%-58s %9s %12s %9s\n' "${labels[$i]}" "$(awk -v w="$wall" 'BEGIN { printf "%.2f", w / 1000 }')" \
    "$faults" "$peak"
done
