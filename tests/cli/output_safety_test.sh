#!/usr/bin/env bash
# Where the converter writes its files: Ctrl-C, kill, hang-up and a closed
# pipe while it works end it as the signal says, a file already at -o or
# --preview keeps its old content, and no temporary file is left beside it;
# a pipe or a device is written into, not replaced; a symbolic link is
# followed (the user named it).
#   output_safety_test.sh CONVERTER PRELOAD_LIBRARY
set -uo pipefail
cli=$1
preload=$2
here=$(cd "$(dirname "$0")" && pwd)
sample="$here/../../assets/sample.png"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"
# The preloaded library is not built with the sanitizers; they must not mind.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
passed=0 failed=0
check() { if eval "$2"; then passed=$((passed+1)); else echo "FAIL: $1"; failed=$((failed+1)); fi; }
only_result() { [ "$(ls -A "$work/out")" = result.txt ] || { ls -A "$work/out"; false; }; }

# The signal while the temporary file is being written.
for signal in INT TERM HUP PIPE; do
  number=$(kill -l $signal)
  for target in -o --preview; do
    printf 'keep me' > "$work/out/result.txt"
    (MURGLE_RAISE_IN_FSYNC=$number LD_PRELOAD=$preload exec "$cli" -q $target "$work/out/result.txt" "$sample") > /dev/null 2>&1
    status=$?
    check "SIG$signal while writing $target: killed by it (status $status)" "[ $status -eq $((128 + number)) ]"
    check "SIG$signal while writing $target: the old file stays" '[ "$(cat "$work/out/result.txt")" = "keep me" ]'
    check "SIG$signal while writing $target: no temporary file left" only_result
  done
done

# Ctrl-C at any moment of a longer run: it ends with status 0 or 130 and
# the file holds either its old content or the whole new text, never part
# of it; nothing else is ever left.
convert -seed 3 -size 1600x1200 plasma:fractal "$work/big.png" &&
  "$cli" -q --no-speed --blur "$work/big.png" > "$work/expected.txt" && [ -s "$work/expected.txt" ] ||
  { echo "FAIL: cannot make and convert big.png"; exit 1; }
set -m  # background jobs get the default signal actions, as at a terminal
for pause in 0 0.01 0.05 0.1 0.2 0.3 0.5 0.8 1.2; do
  printf 'keep me' > "$work/out/result.txt"
  "$cli" -q --no-speed --blur -o "$work/out/result.txt" "$work/big.png" 2> /dev/null &
  pid=$!
  sleep $pause
  kill -INT $pid 2> /dev/null
  wait $pid 2> /dev/null
  status=$?
  check "Ctrl-C after ${pause}s: status 0 or 130 (got $status)" "[ $status -eq 0 ] || [ $status -eq 130 ]"
  check "Ctrl-C after ${pause}s: the old file or the whole new text" \
    '[ "$(cat "$work/out/result.txt")" = "keep me" ] || cmp -s "$work/out/result.txt" "$work/expected.txt"'
  check "Ctrl-C after ${pause}s: no temporary file left" only_result
done
set +m

# An ignored signal stays ignored, as for a job started with nohup.
printf 'keep me' > "$work/out/result.txt"
(trap '' INT; MURGLE_RAISE_IN_FSYNC=$(kill -l INT) LD_PRELOAD=$preload "$cli" -q -o "$work/out/result.txt" "$sample")
status=$?
check "an ignored SIGINT does not stop the run (status $status)" '[ $status -eq 0 ] && [ "$(cat "$work/out/result.txt")" != "keep me" ]'
check "an ignored SIGINT: no temporary file left" only_result

# Not every output is a plain file.
"$cli" -q "$sample" > "$work/text.txt"
mkfifo "$work/pipe"
cat "$work/pipe" > "$work/from-pipe.txt" &
"$cli" -q -o "$work/pipe" "$sample"
wait
check "a named pipe is written into and stays a pipe" '[ -p "$work/pipe" ] && cmp -s "$work/from-pipe.txt" "$work/text.txt"'
printf 'keep me' > "$work/out/result.txt"
ln -s result.txt "$work/out/link.txt"
"$cli" -q -o "$work/out/link.txt" "$sample"
check "a symbolic link stays and its file gets the text" \
  '[ -L "$work/out/link.txt" ] && cmp -s "$work/out/result.txt" "$work/text.txt" && [ "$(ls -A "$work/out" | tr "\n" " ")" = "link.txt result.txt " ]'

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
