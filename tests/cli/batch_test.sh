#!/usr/bin/env bash
# Many pictures in one call (--output-dir): refusals before anything is
# converted, bad files among good ones, the worst status, texts equal to
# single runs whatever the number of jobs, and Ctrl-C while pictures are
# written side by side.
#   batch_test.sh CONVERTER PRELOAD_LIBRARY
set -uo pipefail
shopt -s nullglob
cli=$(realpath "$1")
preload=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
cd "$work"
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed+1)); }
check() { if eval "$2"; then passed=$((passed+1)); else fail "$1"; fi; }
# Pictures the test cannot make leave nothing to compare: the test fails.
give_up() { echo "FAIL: $*"; exit 1; }

cp "$here/../../assets/sample.png" face.png
cp "$here/../fixtures/photo.png" photo.png
cp "$here/../fixtures/thin-lines.png" lines.png
convert -size 60x40 xc:white white.png
cp white.png blocked.png  # its text would land on the directory out/blocked.txt
echo "this is no picture" > text.png
head -c 300 photo.png > cut.png
mkdir sub && cp face.png sub/face.gif
cp face.png face.v2.png && cp white.png .plain  # NAME: all but the last extension
: > plain-file
# A drawing whose text makes the SVG renderer panic, and a GIF (read by the
# toolkit's reader, in a process of its own too).
printf '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"><text y="100" font-size="1e9">W</text></svg>' > crash.svg
convert face.png face.gif
for made in face.png photo.png lines.png white.png blocked.png text.png cut.png sub/face.gif face.v2.png .plain crash.svg face.gif; do
  [ -s "$made" ] || give_up "cannot make $made"
done

# expected status | standard error, one pattern a line joined by ";;" (in
# this order, nothing else; empty: nothing) | arguments | what there must be
# in out/ afterwards
while IFS='|' read -r expected patterns args outputs; do
  case "$expected" in ''|'#'*) continue ;; esac
  expected=${expected//[[:space:]]/}
  rm -rf out && mkdir -p out/blocked.txt
  eval "set -- $args"
  "$cli" "$@" > stdout 2> stderr < /dev/null
  status=$?
  what="[$args]"
  [ $status -eq "$expected" ] || { fail "$what exit $status, expected $expected: $(cat stderr)"; continue; }
  [ -s stdout ] && { fail "$what wrote on standard output"; continue; }
  lines=$(sed 's/^ *//; s/ *$//; s/ *;; */\n/g' <<<"$patterns" | grep -v '^$')
  if [ "$(wc -l < stderr)" -ne "$(grep -c . <<<"$lines")" ]; then fail "$what wrong number of lines: $(cat stderr)"; continue; fi
  ok=1 n=0
  while read -r pattern; do
    n=$((n+1))
    sed -n "${n}p" stderr | grep -Eq -- "$pattern" || { fail "$what line $n does not match /$pattern/: $(cat stderr)"; ok=0; break; }
  done < <(printf '%s' "$lines" | grep .)
  [ $ok -eq 1 ] || continue
  made=$(cd out && find . -mindepth 1 -not -path ./blocked.txt | sed 's|^\./||' | sort | tr '\n' ' ')
  want=$(tr ' ' '\n' <<<"$outputs" | grep -v '^$' | sort | tr '\n' ' ')
  [ "$made" = "$want" ] || { fail "$what wrote [$made], expected [$want]"; continue; }
  passed=$((passed+1))
done <<'EOF_CASES'
0 |  | -q --output-dir out face.png photo.png | face.txt photo.txt
1 | : text\.png: not an image ;; : missing\.png: no such file ;; : cut\.png: .+ | -j 4 --output-dir out text.png face.png missing.png photo.png cut.png | face.txt photo.txt
3 | : face\.png: Error during Conversion: While trying to split .* every 40 chars .*Conversion will be aborted\.$ | --split 40 --output-dir out white.png face.png | face.txt white.txt
3 | : text\.png: not an image ;; : face\.png: Error during Conversion | --split 40 --output-dir out text.png face.png white.png | face.txt white.txt
4 | : text\.png: not an image ;; : face\.png: Error during Conversion ;; : blocked\.png: cannot write out/blocked\.txt: is a directory | --split 40 --output-dir out text.png face.png blocked.png | face.txt
4 | cannot make the output directory plain-file/out: Not a directory | --output-dir plain-file/out face.png |
1 | : crash\.svg: the SVG renderer failed$ | -j 2 --output-dir out face.gif crash.svg photo.png lines.png | face.txt photo.txt lines.txt
0 |  | -q --previews --output-dir out/new/deeper face.png | new new/deeper new/deeper/face.txt new/deeper/face.xhtml
0 |  | -q --output-dir out/ face.v2.png .plain | face.v2.txt .plain.txt
2 | face\.png and sub/face\.gif would both be written as out/face\.txt | --output-dir out face.png photo.png sub/face.gif |
2 | several images need --output-dir ;; ^Usage: | face.png photo.png |
2 | -o names one file ;; ^Usage: | -o x.txt --output-dir out face.png photo.png |
2 | --preview names one file: with --output-dir, use --previews ;; ^Usage: | --preview x.xhtml --output-dir out face.png |
2 | --previews needs --output-dir ;; ^Usage: | --previews face.png |
2 | standard input \(-\) can only be converted alone ;; ^Usage: | --output-dir out face.png - |
2 | standard input \(-\) has no name to write under in --output-dir: convert it with -o FILE ;; ^Usage: | --output-dir out - |
2 | --jobs must be a whole number from 1 to 128 \(got 0\) ;; ^Usage: | -j 0 --output-dir out face.png |
EOF_CASES

# Options apply to every picture alike, and each text and preview is the
# single run's, byte for byte, with one job or four.
opts=(--fill nbsp --width 120 --height 150 --tint 30 --block --blur)
for j in 1 4; do
  rm -rf "out$j"
  "$cli" -q -j $j "${opts[@]}" --previews --output-dir "out$j" face.png text.png photo.png lines.png white.png 2> /dev/null
done
same=1
for name in face photo lines white; do
  "$cli" -q "${opts[@]}" -o "$name.single.txt" --preview "$name.single.xhtml" "$name.png"
  cmp -s "$name.single.txt" "out1/$name.txt" && cmp -s "$name.single.xhtml" "out1/$name.xhtml" || same=0
done
check "each text and preview equals the single run with the same options" '[ $same -eq 1 ]'
check "-j 1 and -j 4 write the same files, byte for byte" 'diff -r out1 out4 > /dev/null'
check "the options were applied (no-break spaces, not dots)" 'grep -q $'"'"'\xc2\xa0'"'"' out1/white.txt && ! grep -q "\." out1/white.txt'

# Damaged and extreme files decoded side by side must come out as they do
# alone: decoders that read memory they never set, or log and assert
# through process-wide hooks, show here. Each file is linked under a name
# of its own, as the corpus holds ref.png, ref.bmp and so on.
python3 "$here/../hostile/make_corpus.py" corpus > /dev/null || give_up "cannot make the hostile files"
corpus=(corpus/*)
[ ${#corpus[@]} -ge 100 ] || give_up "only ${#corpus[@]} hostile files made"
# Files whose decoder runs into its limits end by time or by memory,
# whichever comes first on a busy machine, so their messages may differ:
# they are left out here (the hostile tests check each).
costly=" $(awk -F'|' '$3 ~ /(error|bounded) decoder/ { gsub(/ /, "", $1); printf "%s ", $1 }' "$here/../hostile/cases.txt")"
mkdir linked
for f in corpus/*; do
  case "$costly" in *" $(basename "$f") "*) continue ;; esac
  ln -s "../$f" "linked/$(basename "$f").in"
done
: > alone.err
for f in linked/*.in; do
  "$cli" -q "$f" > "$f.alone" 2>> alone.err < /dev/null || rm -f "$f.alone"
done
"$cli" -q -j 4 --output-dir together linked/*.in 2> together.err
same=1
for f in linked/*.in; do
  name=$(basename "$f" .in)
  if [ -e "$f.alone" ]; then cmp -s "$f.alone" "together/$name.txt" || { echo "differs: $name"; same=0; }
  elif [ -e "together/$name.txt" ]; then echo "written although it fails alone: $name"; same=0; fi
done
check "the hostile files in one batch of four jobs give the texts they give alone" '[ $same -eq 1 ]'
check "... and the same messages, in the order of the inputs" 'cmp -s alone.err together.err'

# Progress: one line for the batch on demand, nothing with -q.
"$cli" --progress --output-dir outp face.png photo.png 2> progress.err
check "--progress counts files and ends with a summary" 'grep -q "2/2 files" progress.err && grep -q "Finished: 2 of 2 pictures converted in " progress.err'
"$cli" -q --progress --output-dir outq face.png photo.png 2> quiet.err
check "-q silences the progress" '[ ! -s quiet.err ]'

# Names planted in the output folder before the batch: each is replaced by
# the new file, a link as a link, and nothing is written through it (a
# link's target elsewhere keeps its content; a pipe is not opened, so
# nothing waits for a reader).
"$cli" -q face.png > face.expected
"$cli" -q --preview face.expected.xhtml face.png > /dev/null
while IFS='|' read -r planted make; do
  rm -rf outl elsewhere && mkdir outl elsewhere
  printf 'keep me' > elsewhere/victim
  eval "$make"
  timeout 20 "$cli" -q --previews --output-dir outl face.png > /dev/null 2> planted.err
  status=$?
  check "planted $planted: exit 0 (got $status: $(cat planted.err))" "[ $status -eq 0 ]"
  check "planted $planted: the file elsewhere keeps its content" '[ "$(cat elsewhere/victim)" = "keep me" ] && [ "$(ls elsewhere)" = victim ]'
  check "planted $planted: NAME.txt and NAME.xhtml are new plain files with the text and page" \
    '[ -f outl/face.txt ] && [ ! -L outl/face.txt ] && [ ! -L outl/face.xhtml ] && cmp -s outl/face.txt face.expected && cmp -s outl/face.xhtml face.expected.xhtml'
  check "planted $planted: nothing else left in the folder" '[ "$(ls -A outl | tr "\n" " ")" = "face.txt face.xhtml " ]'
done <<'EOF_PLANTED'
links to a file elsewhere | ln -s ../elsewhere/victim outl/face.txt; ln -s "$work/elsewhere/victim" outl/face.xhtml
dangling links | ln -s ../elsewhere/new outl/face.txt; ln -s ../elsewhere/new2 outl/face.xhtml
a link to a folder | ln -s ../elsewhere outl/face.txt
named pipes | mkfifo outl/face.txt outl/face.xhtml
a file only the owner may read | printf old > outl/face.txt; chmod 600 outl/face.txt; ln -s ../elsewhere/victim outl/face.xhtml
EOF_PLANTED
check "a file already under the name keeps its mode" '[ "$(stat -c %a outl/face.txt)" = 600 ]'

# Ctrl-C, kill and hang-up while several temporary files exist: the first
# two pictures to be written wait in fsync, with their temporary files
# there, and the third raises the signal.
for i in 1 2 3 4 5 6; do
  convert -seed $i -size 900x700 plasma:fractal "big$i.png" || give_up "cannot make big$i.png"
  "$cli" -q "big$i.png" > "big$i.expected" && [ -s "big$i.expected" ] || give_up "big$i.png is not converted"
done
only_complete() {
  local f
  [ -d "$1" ] || return 0
  [ -z "$(find "$1" -name '.*')" ] || { find "$1" -name '.*'; return 1; }
  for f in "$1"/*.txt; do [ -e "$f" ] || continue; cmp -s "$f" "$(basename "$f" .txt).expected" || return 1; done
}
for signal in INT TERM HUP PIPE; do
  number=$(kill -l $signal)
  rm -rf outs
  { (MURGLE_RAISE_IN_FSYNC=$number MURGLE_RAISE_AT_FSYNC=3 MURGLE_FSYNC_WAIT_MS=3000 LD_PRELOAD=$preload \
      exec "$cli" -q -j 4 --output-dir outs big?.png) > /dev/null 2>&1; } 2> /dev/null
  status=$?
  check "SIG$signal in a batch: killed by it (status $status)" "[ $status -eq $((128 + number)) ]"
  check "SIG$signal in a batch: no temporary file, no partial text" 'only_complete outs'
done
# A reader of standard error that goes away mid-batch: the next progress
# line ends the batch by SIGPIPE, with its temporary files removed, however
# far the batch has gone.
for bytes in 1 60 150 300 600; do
  rm -rf outp
  { "$cli" --progress -j 2 --output-dir outp big?.png 2>&1 > /dev/null | head -c $bytes > /dev/null; } 2> /dev/null
  status=${PIPESTATUS[0]}
  # (A batch quicker than the reader's patience ends as usual.)
  check "standard error closed after $bytes bytes: ended by SIGPIPE or done (status $status)" \
    "[ $status -eq 141 ] || { [ $status -eq 0 ] && [ \$(ls outp | wc -l) -eq 6 ]; }"
  check "standard error closed after $bytes bytes: no temporary file, every text whole" 'only_complete outp'
done
set -m  # background jobs get the default signal actions, as at a terminal
for pause in 0.05 0.2 0.4 0.7 1 1.5; do
  rm -rf outc
  "$cli" -q -j 3 --output-dir outc big?.png 2> /dev/null &
  pid=$!
  sleep $pause
  kill -INT $pid 2> /dev/null
  wait $pid 2> /dev/null
  status=$?
  check "Ctrl-C after ${pause}s of a batch: status 0 or 130 (got $status)" "[ $status -eq 0 ] || [ $status -eq 130 ]"
  check "Ctrl-C after ${pause}s of a batch: no temporary file, every text whole" 'only_complete outc'
done
set +m

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
