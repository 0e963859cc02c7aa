#!/usr/bin/env bash
# Times whole runs of the converter against jp2a and chafa, side by side in one
# run: a 3840 x 2160 photo-like PNG and the same as a JPEG, a 24-megapixel
# JPEG, a 16 x 16 icon and starting up (--version). Prints the fastest and the
# median wall time and the peak resident memory of each command, then holds
# them against the converter's targets as PASS/FAIL lines. A benchmark reports:
# it exits 0 whatever the figures.
#   bench/streaming_vs_peers.sh [CONVERTER] [ROUNDS]
# CONVERTER is the binary to time; without it, build/murgleimg-cli is built
# (Release) first. ROUNDS defaults to 5.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
# shellcheck source=bench/lib.sh
. "$here/lib.sh"

rounds=${2:-5}
case $rounds in '' | *[!0-9]* | 0) echo "usage: $0 [CONVERTER] [ROUNDS], ROUNDS a whole number from 1" >&2; exit 2 ;; esac
if [ -n "${1:-}" ]; then
  cli=$1
else
  "$root/scripts/build.sh" murgleimg-cli >&2
  cli=$root/build/murgleimg-cli
fi
[ -x "$cli" ] || { echo "$0: no converter to run at $cli" >&2; exit 2; }

for tool in jp2a chafa convert /usr/bin/time; do
  command -v "$tool" > /dev/null || { "$root/scripts/install-deps.sh" >&2; break; }
done

png=$(bench_photo_png)
jpg=$(bench_photo_jpg)
big=$(bench_photo_24mp_jpg)
icon=$(bench_icon_png)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A walls rss failed
for pic in png jpg big; do
  case $pic in
    png) file=$png; name="3840x2160 PNG" ;;
    jpg) file=$jpg; name="3840x2160 JPEG q90" ;;
    big) file=$big; name="6000x4000 JPEG q90" ;;
  esac
  job "${pic}_cli" "$name" "murgleimg-cli" "$cli" "$file"
  job "${pic}_blur" "$name" "murgleimg-cli --blur" "$cli" --blur "$file"
  job "${pic}_jp2a" "$name" "jp2a --width=640" jp2a --width=640 "$file"
  job "${pic}_chafa" "$name" "chafa -f symbols -s 640x108" chafa -f symbols -s 640x108 "$file"
done
job icon_cli "16x16 PNG icon" "murgleimg-cli" "$cli" "$icon"
job icon_jp2a "16x16 PNG icon" "jp2a --width=640" jp2a --width=640 "$icon"
job version_cli "-" "murgleimg-cli --version" "$cli" --version
job version_jp2a "-" "jp2a --version" jp2a --version

# Wall time in microseconds, from the shell's own clock so that no extra
# process is started around the one measured; GNU time adds the same start-up
# to every command.
now() { echo "${EPOCHREALTIME//[!0-9]/}"; }
measure() {
  local -n cmd="cmd_$1"
  local start end status=0
  start=$(now)
  /usr/bin/time -o "$work/rss" -f %M "${cmd[@]}" > /dev/null 2> "$work/err" || status=$?
  end=$(now)
  walls[$1]+="$((end - start)) "
  rss[$1]+="$(tail -n 1 "$work/rss") "
  if [ "$status" -ne 0 ]; then failed[$1]="exit $status: $(head -c 300 "$work/err")"; fi
}

# One round first, untimed, so that every picture and library is in the page
# cache; then each round starts one command further on, so that neither the
# load on a shared machine nor a neighbour's leftovers favour one of them.
load_before=$(cut -d' ' -f1 /proc/loadavg)
for id in "${jobs[@]}"; do measure "$id"; done
walls=(); rss=()
for ((r = 0; r < rounds; r++)); do
  for ((k = 0; k < ${#jobs[@]}; k++)); do measure "${jobs[(k + r) % ${#jobs[@]}]}"; done
done

# Milliseconds, or MiB from KiB, with one decimal.
thousandth() { awk -v v="$1" 'BEGIN { printf "%.1f", v / 1000 }'; }
mib() { awk -v v="$1" 'BEGIN { printf "%.1f", v / 1024 }'; }
declare -A fastest middle peak
for id in "${jobs[@]}"; do
  # shellcheck disable=SC2086
  fastest[$id]=$(printf '%s\n' ${walls[$id]} | sort -n | head -n 1)
  # shellcheck disable=SC2086
  middle[$id]=$(median ${walls[$id]})
  # shellcheck disable=SC2086
  peak[$id]=$(printf '%s\n' ${rss[$id]} | sort -n | tail -n 1)
done

echo "converter: $cli ($("$cli" --version 2>&1 | head -n 1)); $(jp2a --version 2>&1 | head -n 1); $(chafa --version | head -n 1)"
echo "$rounds interleaved rounds after one untimed; $(nproc) cores, load average $load_before before, $(cut -d' ' -f1 /proc/loadavg) after"
echo "wall time of the whole process, output to /dev/null; peak RSS: the most over the rounds (GNU time %M)"
echo
printf '%-20s %-30s %10s %10s %13s\n' picture command "min ms" "median ms" "peak RSS MiB"
for id in "${jobs[@]}"; do
  printf '%-20s %-30s %10s %10s %13s%s\n' "${picture_of[$id]}" "${label_of[$id]}" \
    "$(thousandth "${fastest[$id]}")" "$(thousandth "${middle[$id]}")" "$(mib "${peak[$id]}")" \
    "${failed[$id]:+  (failed)}"
done
echo

# Every target compares medians; a command that failed in any round fails its
# targets whatever its times.
verdict() {  # CONDITION DESCRIPTION IDS...
  local condition=$1 what=$2 id
  shift 2
  for id in "$@"; do
    [ -z "${failed[$id]:-}" ] || { condition=false; what+="; a run failed, see below"; break; }
  done
  if eval "$condition"; then echo "PASS  $what"; else echo "FAIL  $what"; fi
}
ms_of() { thousandth "${middle[$1]}"; }
limit=$((16 * 1024))
for pic in png jpg big; do
  ours=${pic}_cli blur=${pic}_blur jp2a=${pic}_jp2a chafa=${pic}_chafa
  verdict "[ ${middle[$ours]} -lt ${middle[$jp2a]} ] && [ ${middle[$ours]} -lt ${middle[$chafa]} ]" \
    "${picture_of[$ours]}: converter faster than jp2a and chafa (median $(ms_of "$ours") ms; jp2a $(ms_of "$jp2a") ms, chafa $(ms_of "$chafa") ms)" \
    "$ours" "$jp2a" "$chafa"
  verdict "[ ${peak[$ours]} -le $limit ] && [ ${peak[$blur]} -le $limit ]" \
    "${picture_of[$ours]}: converter peak RSS <= 16 MiB (defaults $(mib "${peak[$ours]}") MiB, --blur $(mib "${peak[$blur]}") MiB)" \
    "$ours" "$blur"
done
verdict "[ ${middle[version_cli]} -le ${middle[version_jp2a]} ]" \
  "murgleimg-cli --version no slower than jp2a --version (median $(ms_of version_cli) ms; jp2a $(ms_of version_jp2a) ms)" \
  version_cli version_jp2a
verdict "[ ${middle[icon_cli]} -lt $((2 * middle[icon_jp2a])) ]" \
  "16x16 icon in under twice jp2a's time (median $(ms_of icon_cli) ms; jp2a $(ms_of icon_jp2a) ms)" \
  icon_cli icon_jp2a

for id in "${jobs[@]}"; do
  [ -n "${failed[$id]:-}" ] || continue
  on=" on ${picture_of[$id]}"
  [ "${picture_of[$id]}" != - ] || on=
  printf '\n%s%s failed: %s\n' "${label_of[$id]}" "$on" "${failed[$id]}"
done
exit 0
