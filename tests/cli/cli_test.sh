#!/usr/bin/env bash
# The converter as a user runs it: every exit status, its messages, standard
# input, output files. One row a case.
set -uo pipefail
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
sample="$here/../../assets/sample.png"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A cut-short copy of a missing photograph would be an empty file, which a
# row that takes any message would accept.
for picture in "$sample" "$here/../fixtures/photo.png"; do
  [ -s "$picture" ] || { echo "FAIL: no picture at $picture"; exit 1; }
done

: > "$work/empty.png"
echo "this is no picture" > "$work/text.png"
head -c 300 "$here/../fixtures/photo.png" > "$work/truncated.png"
mkdir "$work/dir.png"
printf 'keep me' > "$work/existing.txt"

passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed+1)); }

# expected status | stderr must match (extended regex, empty: must be empty) | arguments
while IFS='|' read -r expected pattern args; do
  case "$expected" in ''|'#'*) continue ;; esac
  expected=${expected//[[:space:]]/}
  pattern=$(sed 's/^ *//; s/ *$//' <<<"$pattern")
  eval "set -- $args"
  "$cli" "$@" > "$work/out" 2> "$work/err" < /dev/null
  status=$?
  if [ $status -ne "$expected" ]; then fail "[$args] exit $status, expected $expected: $(cat "$work/err")"; continue; fi
  if [ -z "$pattern" ]; then
    [ -s "$work/err" ] && { fail "[$args] unexpected stderr: $(cat "$work/err")"; continue; }
  elif ! grep -Eq -- "$pattern" "$work/err"; then
    fail "[$args] stderr does not match /$pattern/: $(cat "$work/err")"; continue
  fi
  if { [ "$expected" -eq 1 ] || [ "$expected" -eq 2 ]; } && [ -s "$work/out" ]; then
    fail "[$args] wrote output on failure"; continue
  fi
  passed=$((passed+1))
done <<EOF_CASES
0 |  | "$sample"
0 |  | --fill nbsp --tint 25 --width 90 --height 90 --no-border --blur --no-speed --block "$sample"
1 | ^murgleimg-cli: $work/missing.png: no such file$ | "$work/missing.png"
1 | ^murgleimg-cli: $work/dir.png: is a directory | "$work/dir.png"
1 | ^murgleimg-cli: $work/empty.png: empty file | "$work/empty.png"
1 | ^murgleimg-cli: $work/text.png: not an image | "$work/text.png"
1 | ^murgleimg-cli: $work/truncated.png: .+ | "$work/truncated.png"
1 | ^murgleimg-cli: standard input: empty input | -
1 | ^murgleimg-cli: /dev/null: empty input | /dev/null
1 | : the image is 240 x 140 pixels, more than the limit of 1000 pixels \(raise it with --max-pixels\)$ | --max-pixels 1000 "$sample"
2 | Unknown long option 'bogus' | --bogus "$sample"
2 | --tint must be a whole number from 25 to 35 \(got 24\) | --tint 24 "$sample"
2 | --tint must be a whole number from 25 to 35 \(got 36\) | --tint=36 "$sample"
2 | --width must be a whole number from 90 to 180 \(got 89\) | --width 89 "$sample"
2 | --height must be a whole number from 90 to 180 \(got 181\) | --height 181 "$sample"
2 | --split must be a whole number from 0 to 999999999 \(got -1\) | --split -1 "$sample"
2 | --fill must be one of dot, nbsp, minus, comma | --fill star "$sample"
2 | not a correct numeric value | --tint abc "$sample"
2 | --max-pixels must be a whole number of at least 1 | --max-pixels 0 "$sample"
2 | --columns must be a whole number from 1 to 4000 \(got 0\) | --columns 0 "$sample"
2 | --columns must be a whole number from 1 to 4000 \(got 4001\) | --columns 4001 "$sample"
2 | --columns 3 is too few: at --width 180 the border alone makes 4 columns \(give at least 4, or --no-border\) | --columns 3 "$sample"
2 | --columns 1 is too few: at --width 90 the border alone makes 2 columns | --width 90 --columns 1 "$sample"
2 | --rows must be a whole number from 1 to 4000 \(got 0\) | --rows 0 "$sample"
2 | --threshold must be auto or a whole number from 1 to 255 \(got '0'\) | --threshold 0 "$sample"
2 | --threshold must be auto or a whole number from 1 to 255 \(got '256'\) | --threshold 256 "$sample"
2 | --threshold must be auto or a whole number from 1 to 255 \(got '12x'\) | --threshold 12x "$sample"
2 | --threshold and --dither both make the picture black and white: give one of them | --threshold auto --dither "$sample"
2 | --line-breaks must be br or newline \(got 'lf'\) | --line-breaks lf "$sample"
2 | --max-length must be a whole number from 1 to 999999999 \(got 0\) | --max-length 0 "$sample"
2 | --count must be one of code-points, utf16, clusters \(got 'bytes'\) | --max-length 500 --count bytes "$sample"
2 | --count says how --max-length counts: give --max-length too | --count clusters "$sample"
2 | : the picture scaled to 4000 columns would be 23980 x 13988 pixels, more than --max-pixels allows \(200000000\) | --columns 4000 "$sample"
0 |  | --no-border --columns 1 --rows 1 --threshold auto --invert --line-breaks br "$sample"
5 | ^murgleimg-cli: .*sample.png: even 4 columns give a text of [0-9]+ clusters, more than --max-length 5; the text is never cut | --max-length 5 --count clusters "$sample"
5 | even at 4 columns a row is longer than --split 0 | --max-length 100000 --split 0 "$sample"
2 | --for must be one of discord, discord-nitro, mastodon\[=N\], bluesky, x, telegram, slack, reddit \(got 'myspace'\)$ | --for myspace "$sample"
2 | --for must be one of .* \(got 'discord=5'\)$ | --for discord=5 "$sample"
2 | --for must be one of .* \(got 'mastodon=0'\)$ | --for mastodon=0 "$sample"
2 | --parts cuts the text into messages for --for SITE: give --for too | --parts 2 "$sample"
2 | --parts must be a whole number from 1 to 999 \(got 0\) | --for x --parts 0 "$sample"
2 | --for sets --max-length, --count and --line-breaks as the site needs them | --for x --max-length 10 "$sample"
2 | --for sets --max-length, --count and --line-breaks as the site needs them | --for reddit --line-breaks br "$sample"
2 | --parts writes NAME.1.txt, NAME.2.txt, ...: give -o NAME.txt or --output-dir DIR | --for x --parts 2 "$sample"
2 | --split and --parts both cut the text: give one of them | --for x --parts 2 --split 100 -o "$work/x.txt" "$sample"
5 | even 4 columns give a text of [0-9]+ grapheme clusters, more than one message on Mastodon holds \(3\) | --for mastodon=3 --block "$sample"
5 | even 4 columns give a text that 2 messages of 3 grapheme clusters on Mastodon cannot hold | --for mastodon=3 --block --parts 2 -o "$work/x.txt" "$sample"
2 | IMAGE is missing | 
2 | Usage: murgleimg-cli | "$sample" "$sample"
3 | ^Error during Conversion$ | --split 10 "$sample"
4 | cannot write $work/dir.png | -o "$work/dir.png" "$sample"
4 | cannot write /proc/version | -o /proc/version "$sample"
4 | cannot write $work/nowhere/x.xhtml | --preview "$work/nowhere/x.xhtml" "$sample"
2 | ^murgleimg-cli: unknown font 'No Such Font 23': .*fc-list :charset=300 | --font "No Such Font 23" "$sample"
2 | ^murgleimg-cli: the font 'DejaVu Sans Mono' lacks the combining mark U\+0340 | --font /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$sample"
2 | --png draws the text in the font it was made for: give --font too | --png "$work/x.png" "$sample"
2 | --png names one file: it cannot be used with --output-dir | --font FreeSerif --png "$work/x.png" --output-dir "$work/batch" "$sample"
0 |  | --font "Noto Sans" --fill nbsp --columns 20 --rows 4 --dither --invert "$sample"
4 | cannot write $work/dir.png | --font "DejaVu Sans" --png "$work/dir.png" "$sample"
EOF_CASES

check() { if eval "$2"; then passed=$((passed+1)); else fail "$1"; fi; }

"$cli" "$sample" > "$work/stdout.txt" 2>/dev/null
"$cli" - < "$sample" > "$work/stdin.txt" 2>/dev/null
"$cli" -q -o "$work/out.txt" --preview "$work/out.xhtml" "$sample"
check "standard input gives the same text" 'cmp -s "$work/stdout.txt" "$work/stdin.txt"'
# Paths that are no regular file are read whole, as - is.
mkfifo "$work/fifo"
cat "$sample" > "$work/fifo" &
"$cli" "$work/fifo" > "$work/fifo.txt" 2>/dev/null; wait
"$cli" <(cat "$sample") > "$work/substituted.txt" 2>/dev/null
"$cli" /dev/stdin < "$sample" > "$work/devstdin.txt" 2>/dev/null
check "a named pipe, a process substitution and /dev/stdin give the same text" \
  'cmp -s "$work/stdout.txt" "$work/fifo.txt" && cmp -s "$work/stdout.txt" "$work/substituted.txt" && cmp -s "$work/stdout.txt" "$work/devstdin.txt"'
rm -f "$work/fifo" "$work/fifo.txt" "$work/substituted.txt" "$work/devstdin.txt"
check "-o gives the same text, with no newline added" 'cmp -s "$work/stdout.txt" "$work/out.txt" && [ "$(tail -c 5 "$work/out.txt")" = "<br/>" ]'
check "the preview document holds the text as its middle line" \
  '[ "$(sed -n 2p "$work/out.xhtml" | tr -d "\r")" = "$(cat "$work/out.txt")" ]'
"$cli" -q --line-breaks newline --split 500 -o "$work/plain.txt" --preview "$work/plain.xhtml" "$sample"
"$cli" -q --split 500 -o "$work/br.txt" --preview "$work/br.xhtml" "$sample"
check "--line-breaks newline ends rows and box headers with LF; the preview stays as it is" \
  'grep -q "^Profile InputBox 2:$" "$work/plain.txt" && cmp -s "$work/plain.txt" <(sed "s#<br/>#\n#g" "$work/br.txt") && cmp -s "$work/plain.xhtml" "$work/br.xhtml"'
rm -f "$work"/plain.* "$work"/br.*
"$cli" --split 10 -o "$work/split.txt" "$sample" 2> "$work/split.err"
check "a split error writes the text so far and the whole message" \
  '[ -s "$work/split.txt" ] && [ "$(tail -c 5 "$work/split.txt")" != "<br/>" ] && grep -q "^Conversion will be aborted.$" "$work/split.err" && grep -q "^While trying to split this Murgle-Image every 10 chars$" "$work/split.err"'
"$cli" -o "$work/existing.txt" "$work/missing.png" 2>/dev/null
check "an unreadable image does not touch the output file" '[ "$(cat "$work/existing.txt")" = "keep me" ]'
check "no temporary files are left beside the output" '[ -z "$(ls "$work" | grep -vE "^(empty|text|truncated|dir|existing|out|stdout|stdin|split)\.(png|txt|xhtml|err)$|^(out|err)$")" ] || { ls "$work"; false; }'
"$cli" --progress "$sample" > /dev/null 2> "$work/progress.err"
check "--progress draws a bar that ends at 100%" 'grep -q "100%" "$work/progress.err" && grep -q "^Finished: 100% - " "$work/progress.err"'
"$cli" -q --progress "$sample" > /dev/null 2> "$work/quiet.err"
check "--quiet wins over --progress" '[ ! -s "$work/quiet.err" ]'
"$cli" --help > "$work/help.txt" 2> "$work/help.err"; status=$?
check "--help prints usage on standard output" '[ $status -eq 0 ] && grep -q "^Usage: murgleimg-cli" "$work/help.txt" && grep -q "^  5  even the fewest columns" "$work/help.txt" && [ ! -s "$work/help.err" ]'
"$cli" --version > "$work/version.txt"; status=$?
check "--version" '[ $status -eq 0 ] && grep -Eq "^murgleimg-cli [0-9]+\.[0-9]+\.[0-9]+$" "$work/version.txt"'

# A file name is its own bytes whatever the locale: one that is no UTF-8 is
# read, written to and named in messages as it is.
latin=$(printf 'caf\351')
mkdir "$work/latin"
cp "$sample" "$work/latin/$latin.png"
"$cli" "$work/latin/$latin.png" > "$work/latin/stdout.txt" 2>/dev/null
"$cli" -q -o "$work/latin/$latin.txt" "$work/latin/$latin.png"
"$cli" -q --output-dir "$work/latin/$latin" "$work/latin/$latin.png"
"$cli" "$work/latin/${latin}x.png" 2> "$work/latin/missing.err"
check "a file name that is no UTF-8 is read, written and named as it is" \
  'cmp -s "$work/stdout.txt" "$work/latin/stdout.txt" && cmp -s "$work/stdout.txt" "$work/latin/$latin.txt" && cmp -s "$work/stdout.txt" "$work/latin/$latin/$latin.txt" && LC_ALL=C grep -qxF "murgleimg-cli: $work/latin/${latin}x.png: no such file" "$work/latin/missing.err"'

# Text made for a font: the page and the picture of it set the text as the
# font model measured it, and the text has the picture's proportions.
mkdir "$work/font"
"$cli" -q --font "DejaVu Sans" --columns 80 --block --no-border -o "$work/font/t.txt" --preview "$work/font/t.xhtml" \
  --png "$work/font/t.png" "$sample"
check "--preview with --font names the font first, at the size and line height the text was made for" \
  'head -1 "$work/font/t.xhtml" | grep -q "<body style=\"font-family:'"'DejaVu Sans'"',Verdana;font-size:16px;line-height:19px;"'
spacing=$(head -1 "$work/font/t.xhtml" | sed -n "s/.*letter-spacing:\([-0-9.]*\)px;.*/\1/p")
check "--preview with --font sets the letter-spacing that gives the text its picture's proportions" \
  '[ -n "$spacing" ]'
check "--png is the text drawn in its font: 80 cells of 5.09 pixels and the page's letter-spacing wide, a line of 19 pixels a row" \
  '[ "$(identify -format "%w %h" "$work/font/t.png")" = "$(awk -v s="$spacing" "BEGIN { w = 80 * (326 / 64 + s); print (w == int(w) ? w : int(w) + 1) }") $((19 * $(grep -o "<br/>" "$work/font/t.txt" | wc -l)))" ]'
check "the drawn text has the picture's proportions (240 x 140) within 1 %" \
  'identify -format "%w %h" "$work/font/t.png" | awk "{ r = (\$1 / \$2) / (240 / 140); exit !(r > 0.99 && r < 1.01) }"'
check "every row of the block has 80 clusters" \
  '[ "$(sed "s#<br/>#\n#g" "$work/font/t.txt" | tr -d "\314\315\200-\277" | awk "{ print length }" | sort -u)" = "80" ]'
cp "$work/font/t.png" "$work/font/kept.png"
"$cli" --font "DejaVu Sans" --png "$work/font/t.png" "$work/missing.png" 2>/dev/null
check "an unreadable image does not touch the --png file" 'cmp -s "$work/font/t.png" "$work/font/kept.png"'

# A drawing too large to render at its own size is rendered at the size
# the options scale it to; its small twin is rendered whole and scaled.
# Thirds of black, white and grey give the same text either way.
mkdir "$work/drawings"
for size in "30000 10000" "3000 1000"; do
  set -- $size
  printf "<svg xmlns='http://www.w3.org/2000/svg' width='%s' height='%s' viewBox='0 0 3 1' preserveAspectRatio='none'><rect width='1' height='1'/><rect x='2' width='1' height='1' fill='#808080'/></svg>" \
    "$1" "$2" > "$work/drawings/d$1.svg"
done
for columns in 17 33; do
  "$cli" --columns $columns "$work/drawings/d30000.svg" > "$work/drawings/large-$columns.txt" 2>&1
  "$cli" --columns $columns "$work/drawings/d3000.svg" > "$work/drawings/small-$columns.txt" 2>&1
  check "a drawing of 300 million pixels at --columns $columns gives its small twin's text" \
    'grep -q "<br/>" "$work/drawings/large-$columns.txt" && cmp -s "$work/drawings/large-$columns.txt" "$work/drawings/small-$columns.txt"'
done
# Drawn at the text's size in whole lines, the large one still gets the
# letter-spacing of its own proportions.
for size in 30000 3000; do
  "$cli" -q --font FreeSerif --columns 33 --block --no-border --preview "$work/drawings/font-$size.xhtml" \
    "$work/drawings/d$size.svg" > /dev/null 2>&1
done
check "a drawing of 300 million pixels with --font gets its small twin's letter-spacing" \
  'head -1 "$work/drawings/font-3000.xhtml" | grep -q "letter-spacing:[-0-9.]*px;" && [ "$(head -1 "$work/drawings/font-30000.xhtml")" = "$(head -1 "$work/drawings/font-3000.xhtml")" ]'
"$cli" --rows 4 "$work/drawings/d30000.svg" > "$work/drawings/rows.txt" 2>&1
check "a drawing of 300 million pixels at --rows 4 gives 4 rows" '[ "$(grep -o "<br/>" "$work/drawings/rows.txt" | wc -l)" = 4 ]'
"$cli" "$work/drawings/d30000.svg" > /dev/null 2> "$work/drawings/own.err"; status=$?
check "at its own size the same drawing is over the limit of pixels" \
  '[ $status = 1 ] && grep -q "30000 x 10000 pixels, more than the limit of 200000000 pixels (raise it with --max-pixels)" "$work/drawings/own.err"'

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
