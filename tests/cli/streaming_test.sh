#!/usr/bin/env bash
# PNG and JPEG pictures read row by row: the text equals what the toolkit's
# own readers give (MURGLE_TOOLKIT_READERS=1 makes the converter use them for
# every picture) for many kinds of file and option sets, damaged files
# included; the converter loads the toolkit's GUI library only for pictures
# that need the toolkit's readers; a reader that closes the pipe early ends
# the converter by SIGPIPE; and -o leaves nothing behind when the picture
# turns out damaged after its text has begun.
#   streaming_test.sh CONVERTER
set -uo pipefail
shopt -s nullglob
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
photo="$here/../fixtures/photo.png"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { if eval "$2"; then passed=$((passed+1)); else echo "FAIL: $1"; failed=$((failed+1)); fi; }
# A picture the test cannot make leaves nothing to compare: the test fails.
give_up() { echo "FAIL: $*"; exit 1; }
[ -s "$photo" ] || give_up "no photograph at $photo"

# Pictures of every kind, made from the photograph by ImageMagick.
make() {
  local name=$1; shift
  convert "$photo" "$@" "$work/$name" 2> "$work/make.err" && [ -s "$work/$name" ] || give_up "cannot make $name: $(cat "$work/make.err")"
}
make grey1.png -resize 200x -colorspace Gray -depth 1 -define png:color-type=0
make grey8.png -resize 301x -colorspace Gray -define png:color-type=0 -define png:bit-depth=8
make grey16.png -resize 97x -colorspace Gray -depth 16 -define png:color-type=0
make rgb16.png -resize 173x -depth 16 -define png:color-type=2
make palette4.png -resize 150x -colors 16 -define png:bit-depth=4 -define png:color-type=3
corner=$(convert "$photo" -resize 210x -colors 30 -format '%[pixel:p{5,5}]' info:) && [ -n "$corner" ] ||
  give_up "cannot read a colour of the photograph"
make palette-trns.png -resize 210x -colors 30 -transparent "$corner" -define png:color-type=3
make grey-alpha.png -resize 130x -colorspace Gray -alpha set -channel A -fx 'i/w' -define png:color-type=4
make rgba.png -resize 257x -alpha set -channel A -fx 'j/h>0.5?1:0.5' -define png:color-type=6
make rgba-opaque.png -resize 190x -alpha opaque -define png:color-type=6
make rgb-trns.png -resize 120x -depth 8 -transparent black -define png:color-type=2
make interlaced.png -resize 222x -interlace PNG
make photo.jpg -resize 333x -quality 90
make grey.jpg -resize 260x -colorspace Gray -quality 85
make s444.jpg -resize 181x -sampling-factor 1x1 -quality 95
make s422.jpg -resize 199x -sampling-factor 2x1
make progressive.jpg -resize 240x -interlace JPEG
make cmyk.jpg -resize 150x -colorspace CMYK
make restarts.jpg -resize 205x -define jpeg:restart-interval=2
make exif-turned.jpg -resize 160x -orient RightTop
head -c 3000 "$work/photo.jpg" > "$work/cut.jpg" &&
  head -c 20000 "$work/rgb16.png" > "$work/cut.png" &&
  cp "$work/photo.jpg" "$work/garbage-after.jpg" && printf 'trailing bytes' >> "$work/garbage-after.jpg" ||
  give_up "cannot cut the files short"
# A chunk after the pixels whose checksum is wrong: the whole file is damaged.
python3 - "$work/grey8.png" "$work/bad-crc-after.png" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
end = data.rindex(b'IEND') - 4
chunk = b'tEXt' + b'Comment\x00late'
bad = struct.pack('>I', len(chunk) - 4) + chunk + struct.pack('>I', (zlib.crc32(chunk) + 1) & 0xffffffff)
open(sys.argv[2], 'wb').write(data[:end] + bad + data[end:])
EOF
[ $? -eq 0 ] || give_up "cannot make bad-crc-after.png"

# The same text, messages and status both ways, under several option sets.
compare() {
  local file=$1; shift
  "$cli" "$@" "$file" > "$work/rows.out" 2> "$work/rows.err"; local rows=$?
  MURGLE_TOOLKIT_READERS=1 "$cli" "$@" "$file" > "$work/whole.out" 2> "$work/whole.err"; local whole=$?
  check "$(basename "$file") $*: status $rows, the toolkit's $whole" "[ $rows -eq $whole ]"
  check "$(basename "$file") $*: messages" 'cmp -s "$work/rows.err" "$work/whole.err" || diff "$work/rows.err" "$work/whole.err"'
  # A file found damaged after its text began may leave rows on standard
  # output; the toolkit's reader gives none.
  if [ $rows -eq 0 ]; then check "$(basename "$file") $*: text" 'cmp -s "$work/rows.out" "$work/whole.out"'; fi
}
files=("$work"/*.png "$work"/*.jpg)
[ ${#files[@]} -eq 23 ] || give_up "23 pictures to compare, ${#files[@]} made"
for file in "${files[@]}"; do
  # Only the files damaged on purpose may fail, so that texts are compared.
  case $(basename "$file") in
    cut.*|bad-crc-after.png) ;;
    *) check "$(basename "$file") converts" '"$cli" -q "$file" > /dev/null 2>&1' ;;
  esac
  compare "$file" -q
  compare "$file" -q --blur
  compare "$file" -q --no-border --width 120 --height 150
  compare "$file" -q --columns 30 --dither
  compare "$file" -q --threshold auto --invert --no-orient
done
compare "$work/photo.jpg" -q --max-length 3000
compare "$work/rgba.png" -q --split 900 --block
# A JPEG cut short keeps its grey rows and exit 0, and says so in one line
# both ways; a whole one says nothing, whatever follows its end.
compare "$work/cut.jpg"
check "a JPEG cut short is told in one line" \
  '[ "$(cat "$work/rows.err")" = "murgleimg-cli: $work/cut.jpg: the JPEG ends early: its last rows are grey" ]'
compare "$work/garbage-after.jpg"
check "a whole JPEG with bytes after its end says nothing" '[ ! -s "$work/rows.err" ]'

# The toolkit's GUI library (and with it GTK) only for the toolkit's readers.
gui_loaded() { LD_DEBUG=files "$@" > /dev/null 2> "$work/loaded.log" < "${stdin:-/dev/null}"; grep -q 'libwx_gtk3u_core' "$work/loaded.log"; }
check "--version does not load the GUI library" '! gui_loaded "$cli" --version'
check "--help does not load the GUI library" '! gui_loaded "$cli" --help'
check "a bad option does not load the GUI library" '! gui_loaded "$cli" --frobnicate'
check "a missing file does not load the GUI library" '! gui_loaded "$cli" "$work/none.png"'
check "a PNG does not load the GUI library" '! gui_loaded "$cli" -q "$work/rgba.png"'
check "a JPEG does not load the GUI library" '! gui_loaded "$cli" -q "$work/photo.jpg"'
check "a JPEG on standard input does not load the GUI library" '! stdin="$work/photo.jpg" gui_loaded "$cli" -q -'
check "a GIF loads the GUI library" 'gui_loaded "$cli" -q "$here/../fixtures/transparent.gif"'

# A reader that stops early ends the converter by SIGPIPE, as it does GNU tools.
make large.png -resize 4000x
"$cli" -q "$work/large.png" | head -c 100 > /dev/null
status=${PIPESTATUS[0]}
check "closed pipe: ended by SIGPIPE (status $status)" "[ $status -eq 141 ]"

# -o: a file damaged near its end leaves the old output and no temporary file.
mkdir "$work/out"
head -c $(( $(stat -c %s "$work/large.png") - 2000 )) "$work/large.png" > "$work/late-cut.png"
printf 'keep me' > "$work/out/result.txt"
"$cli" -q -o "$work/out/result.txt" "$work/late-cut.png" 2> "$work/err"
status=$?
check "damaged late, -o: exit 1 (status $status)" "[ $status -eq 1 ]"
check "damaged late, -o: the old file stays" '[ "$(cat "$work/out/result.txt")" = "keep me" ]'
check "damaged late, -o: no temporary file" '[ "$(ls -A "$work/out")" = result.txt ]'
"$cli" -q -o "$work/out/result.txt" "$work/large.png"
check "-o: the text equals standard output's" '"$cli" -q "$work/large.png" | cmp -s - "$work/out/result.txt"'
check "-o: no temporary file after success" '[ "$(ls -A "$work/out")" = result.txt ]'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
