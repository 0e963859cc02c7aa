#!/usr/bin/env bash
# The converter under valgrind over every file of a folder (the hostile
# corpus): no read of memory that was never written or lies outside its
# block, in our code or in the toolkit's decoders, so that every file gives
# the same text on every run.
#   valgrind_check.sh CONVERTER DIR
set -uo pipefail
cli=$1 dir=$2
here=$(cd "$(dirname "$0")" && pwd)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export cli here logs
# The corpus is made by the hostile_images test: every file of its table
# must be here, or there would be nothing to look at.
while IFS='|' read -r name _; do
  name=$(sed 's/[[:space:]]*$//' <<<"$name")
  case "$name" in ''|'#'*) continue ;; esac
  [ -f "$dir/$name" ] || { echo "FAIL: $dir/$name was never made"; exit 1; }
done < "$here/cases.txt"
# JPEG XL files are left to the sanitizer run: libjxl's SIMD library runs
# an instruction valgrind cannot emulate when it is loaded, so under valgrind
# the decoder dies before it reads a byte.
files() { find "$dir" -maxdepth 1 -type f ! -name '*.jxl' "$@"; }
# Two at a time. Exit 99 is valgrind's report; the converter itself answers
# every file with 0 (text) or 1 (one line), so any other status (a crash, a
# time-out) fails too.
files -print0 | sort -z | xargs -0 -P 2 -I{} bash -c '
  name=$(basename "$1")
  timeout 600 valgrind -q --error-exitcode=99 --suppressions="$here/valgrind.supp" "$cli" "$1" \
    > /dev/null 2> "$logs/$name.log" < /dev/null
  status=$?
  [ $status -gt 1 ] && { echo "exit status $status" >> "$logs/$name.log"; echo "$name" >> "$logs/reported"; }
  exit 0' _ {}
checked=$(files | wc -l)
if [ -s "$logs/reported" ]; then
  bad=$(wc -l < "$logs/reported")
  while read -r name; do echo "FAIL: $name"; grep -v '^murgleimg-cli:' "$logs/$name.log" | head -40; done < "$logs/reported"
  echo "$((checked - bad)) passed, $bad failed"
  exit 1
fi
echo "$checked passed, 0 failed"
