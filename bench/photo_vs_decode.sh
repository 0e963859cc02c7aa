#!/usr/bin/env bash
# Times default conversions of noisy photo-like pictures against decoding the
# same files alone, and against jp2a and chafa, side by side in one run:
#   - 3840 x 2160 and 6000 x 4000 baseline JPEGs (q90, 4:2:0) against
#     djpeg -outfile /dev/null, the decode alone;
#   - the 3840 x 2160 picture as PNG against inflating its pixel data alone
#     (build/bench/inflate_only);
#   - 8 copies of the 3840 x 2160 JPEG in one --output-dir call against
#     xargs -P 2 -n 1 jp2a --width=640;
#   - the start-up, 50 starts in a row: --version and a 1 x 1 PNG against
#     djpeg -version and true (starting a process and nothing more).
# Rounds are interleaved, each starting one command further on. Prints the
# median wall time, the median processor time and the peak resident memory
# of each command, and each converter's ratio to the floor and to jp2a.
# A benchmark reports: it exits 0 whatever the figures.
#   bench/photo_vs_decode.sh [BUILD_DIR] [ROUNDS] [OTHER_CONVERTER]
# OTHER_CONVERTER, when given, is timed beside build/murgleimg-cli on every
# picture (an older build, to compare before and after in one run).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
rounds=${2:-7}
other=${3:-}
for tool in jp2a chafa djpeg convert /usr/bin/time; do
  command -v "$tool" > /dev/null || { "$here/../scripts/install-deps.sh" >&2; break; }
done
# shellcheck source=bench/lib.sh
. "$here/lib.sh"
cli=$build/murgleimg-cli
floor_png=$build/bench/inflate_only
for binary in "$cli" "$floor_png"; do
  [ -x "$binary" ] || { echo "$0: build $binary first" >&2; exit 2; }
done

png=$(bench_noisy_png 3840x2160)
jpg=$(bench_noisy_jpg 3840x2160)
big=$(bench_noisy_jpg 6000x4000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in 1 2 3 4 5 6 7 8; do cp "$jpg" "$work/photo-$i.jpg"; done
batch_files=("$work"/photo-?.jpg)

declare -A walls cpus rss failed
for pic in jpg big png; do
  case $pic in
    jpg) file=$jpg; name="3840x2160 JPEG"; floor=(djpeg -outfile /dev/null "$file"); floor_label="djpeg (decode alone)" ;;
    big) file=$big; name="6000x4000 JPEG"; floor=(djpeg -outfile /dev/null "$file"); floor_label="djpeg (decode alone)" ;;
    png) file=$png; name="3840x2160 PNG"; floor=("$floor_png" "$file"); floor_label="inflate alone" ;;
  esac
  job "${pic}_cli" "$name" "murgleimg-cli" "$cli" "$file"
  [ -z "$other" ] || job "${pic}_other" "$name" "other converter" "$other" "$file"
  job "${pic}_floor" "$name" "$floor_label" "${floor[@]}"
  job "${pic}_jp2a" "$name" "jp2a --width=640" jp2a --width=640 "$file"
  job "${pic}_chafa" "$name" "chafa -f symbols -s 640x108" chafa -f symbols -s 640x108 "$file"
done
batch_of() { rm -rf "$work/out"; "$1" -q --output-dir "$work/out" "${batch_files[@]}"; }
jp2a_pairs() { printf '%s\n' "${batch_files[@]}" | xargs -P 2 -n 1 jp2a --width=640; }
# A start takes a few milliseconds, finer than GNU time's processor time:
# each is timed 50 times in a row, by one shell for every command.
convert -size 1x1 xc:white "$work/one.png"
starts=(bash -c 'for ((i = 0; i < 50; i++)); do "$@"; done' starts)
job start_cli "50 starts" "murgleimg-cli --version" "${starts[@]}" "$cli" --version
[ -z "$other" ] || job start_other "50 starts" "other converter --version" "${starts[@]}" "$other" --version
job start_floor "50 starts" "djpeg -version" "${starts[@]}" djpeg -version
job start_true "50 starts" "true" "${starts[@]}" /usr/bin/true
job tiny_cli "50 x 1x1 PNG" "murgleimg-cli" "${starts[@]}" "$cli" "$work/one.png"
[ -z "$other" ] || job tiny_other "50 x 1x1 PNG" "other converter" "${starts[@]}" "$other" "$work/one.png"
job tiny_floor "50 x 1x1 PNG" "djpeg -version" "${starts[@]}" djpeg -version
job batch_cli "8 x 3840x2160 JPEG" "murgleimg-cli --output-dir" batch_of "$cli"
[ -z "$other" ] || job batch_other "8 x 3840x2160 JPEG" "other converter --output-dir" batch_of "$other"
job batch_jp2a "8 x 3840x2160 JPEG" "xargs -P 2 -n 1 jp2a --width=640" jp2a_pairs

now() { echo "${EPOCHREALTIME//[!0-9]/}"; }
# Wall time in microseconds from the shell's clock; processor time (user +
# system, children included) and peak resident memory from GNU time, which
# starts the command the same way for every one of them.
measure() {
  local -n cmd="cmd_$1"
  local start end status=0
  start=$(now)
  if [ "$(type -t "${cmd[0]}")" = function ]; then
    "${cmd[@]}" > /dev/null 2> "$work/err" || status=$?
    echo "0 0 0" > "$work/time"
  else
    /usr/bin/time -o "$work/time" -f '%U %S %M' "${cmd[@]}" > /dev/null 2> "$work/err" || status=$?
  fi
  end=$(now)
  walls[$1]+="$((end - start)) "
  read -r user system peak < <(tail -n 1 "$work/time")
  cpus[$1]+="$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%d", (u + s) * 1000000 }') "
  rss[$1]+="$peak "
  if [ "$status" -ne 0 ]; then failed[$1]="exit $status: $(head -c 300 "$work/err")"; fi
}

load_before=$(cut -d' ' -f1 /proc/loadavg)
for id in "${jobs[@]}"; do measure "$id"; done  # untimed: pictures and libraries into the cache
walls=(); cpus=(); rss=()
for ((r = 0; r < rounds; r++)); do
  for ((k = 0; k < ${#jobs[@]}; k++)); do measure "${jobs[(k + r) % ${#jobs[@]}]}"; done
done

declare -A middle cpu peak
for id in "${jobs[@]}"; do
  # shellcheck disable=SC2086
  middle[$id]=$(median ${walls[$id]})
  # shellcheck disable=SC2086
  cpu[$id]=$(median ${cpus[$id]})
  # shellcheck disable=SC2086
  peak[$id]=$(printf '%s\n' ${rss[$id]} | sort -n | tail -n 1)
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "$rounds interleaved rounds after one untimed; $(nproc) cores, load average $load_before before, $(cut -d' ' -f1 /proc/loadavg) after"
echo "wall: median of the whole process, output to /dev/null; cpu: median user + system; RSS: the most over the rounds"
printf '%-20s %-34s %9s %9s %8s %9s %9s\n' picture command "wall ms" "cpu ms" "RSS MiB" "÷ floor" "÷ jp2a"
for id in "${jobs[@]}"; do
  pic=${id%_*}
  vs_floor=- vs_jp2a=-
  case $id in *_cli | *_other)
    [ -z "${middle[${pic}_floor]:-}" ] || vs_floor=$(ratio "${middle[$id]}" "${middle[${pic}_floor]}")
    [ -z "${middle[${pic}_jp2a]:-}" ] || vs_jp2a=$(ratio "${middle[$id]}" "${middle[${pic}_jp2a]}") ;;
  esac
  cpu_ms=- rss_mib=-
  [ "${cpu[$id]}" = 0 ] || cpu_ms=$(awk -v v="${cpu[$id]}" 'BEGIN { printf "%.0f", v / 1000 }')
  [ "${peak[$id]}" = 0 ] || rss_mib=$(awk -v v="${peak[$id]}" 'BEGIN { printf "%.1f", v / 1024 }')
  printf '%-20s %-34s %9.1f %9s %8s %9s %9s%s\n' "${picture_of[$id]}" "${label_of[$id]}" \
    "$(awk -v v="${middle[$id]}" 'BEGIN { print v / 1000 }')" "$cpu_ms" "$rss_mib" "$vs_floor" "$vs_jp2a" \
    "${failed[$id]:+  (failed: ${failed[$id]})}"
done
exit 0
