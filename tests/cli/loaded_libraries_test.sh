#!/usr/bin/env bash
# Which libraries the converter loads: a plain run needs none of the font
# libraries nor ICU, which come with the modules that --font, --png and
# --for open, and nothing of the toolkit, which comes only with the module
# that reads the formats the toolkit reads (a GIF); and without those modules beside it, the converter still
# converts, and an option that needs one says which, with exit 2.
#   loaded_libraries_test.sh CLI
set -uo pipefail
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
sample="$here/../../assets/sample.png"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -s "$sample" ] || { echo "FAIL: no picture at $sample"; exit 1; }
convert "$sample" -quality 90 "$work/sample.jpg" 2>/dev/null || cp "$sample" "$work/sample.jpg"

passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed+1)); }

# The files the dynamic loader opened for a run, one name a line: the
# converter's own, the first process the trace tells of (a sanitizer build
# may start its symbolizer, which loads libraries of its own).
loaded() {
  LD_DEBUG=files "$cli" "$@" 2>&1 >/dev/null </dev/null |
    awk -F: '/file=/ { pid = $1 + 0; if (!first) first = pid; if (pid == first) print }' |
    sed -n 's/.*file=\([^ ]*\) .*/\1/p' | xargs -rn1 basename | sort -u
}

font_libraries="libfontconfig libharfbuzz libfreetype libglib-2.0 libgraphite2 murgleimg-font"
unicode_libraries="libicuuc libicudata murgleimg-unicode"
toolkit_libraries="libwx_baseu libwx_gtk3u_core libpcre2-32 murgleimg-toolkit"
# loaded | not loaded | arguments
while IFS='|' read -r wanted unwanted args; do
  case "$wanted" in '#'*) continue ;; esac
  eval "set -- $args"
  names=$(loaded "$@")
  [ -n "$names" ] || { fail "[$args] LD_DEBUG=files told of no library"; continue; }
  ok=1
  for lib in $wanted; do grep -q "^$lib[.-]" <<<"$names" || { fail "[$args] did not load $lib"; ok=0; }; done
  for lib in $unwanted; do grep -q "^$lib[.-]" <<<"$names" && { fail "[$args] loaded $lib"; ok=0; }; done
  [ $ok -eq 1 ] && passed=$((passed+1))
done <<EOF_CASES
libpng16 | $font_libraries $unicode_libraries $toolkit_libraries | --version
libpng16 | $font_libraries $unicode_libraries $toolkit_libraries | --help
libpng16 | $font_libraries $unicode_libraries $toolkit_libraries | --bogus
libpng16 | $font_libraries $unicode_libraries $toolkit_libraries | -q "$sample"
libjpeg | $font_libraries $unicode_libraries $toolkit_libraries | -q "$work/sample.jpg"
libpng16 | $font_libraries $unicode_libraries $toolkit_libraries | -q --output-dir "$work/batch" "$sample" "$work/sample.jpg"
libicuuc murgleimg-unicode | $font_libraries $toolkit_libraries | -q --for x "$sample"
libharfbuzz libfontconfig libfreetype murgleimg-font | $unicode_libraries $toolkit_libraries | -q --font "DejaVu Sans" "$sample"
libharfbuzz murgleimg-font | $unicode_libraries $toolkit_libraries | -q --font "DejaVu Sans" --png "$work/text.png" "$sample"
libwx_baseu murgleimg-toolkit | murgleimg-font murgleimg-unicode | -q "$here/../fixtures/transparent.gif"
EOF_CASES

# The converter alone, without its modules: a plain run converts as
# before; --font and --for name the module they need.
mkdir "$work/alone"
cp "$cli" "$work/alone/"
alone=$work/alone/$(basename "$cli")
# expected status | stderr must match (extended regex) | arguments
while IFS='|' read -r expected pattern args; do
  expected=${expected//[[:space:]]/}
  pattern=$(sed 's/^ *//; s/ *$//' <<<"$pattern")
  eval "set -- $args"
  "$alone" "$@" > "$work/out" 2> "$work/err" < /dev/null
  status=$?
  if [ $status -ne "$expected" ]; then fail "[alone $args] exit $status, expected $expected: $(cat "$work/err")"; continue; fi
  if [ -n "$pattern" ] && ! grep -Eq -- "$pattern" "$work/err"; then
    fail "[alone $args] stderr does not match /$pattern/: $(cat "$work/err")"; continue
  fi
  if [ "$expected" -eq 0 ] && ! cmp -s "$work/out" <("$cli" "$@" 2>/dev/null); then
    fail "[alone $args] converted differently from the converter beside its modules"; continue
  fi
  passed=$((passed+1))
done <<EOF_CASES
0 |  | -q "$sample"
2 | ^murgleimg-cli: drawing text in a font needs this program's module murgleimg-font\.so, which is not installed beside it | -q --font "DejaVu Sans" "$sample"
2 | ^murgleimg-cli: counting as a site counts needs this program's module murgleimg-unicode\.so, which is not installed beside it | -q --for x "$sample"
EOF_CASES

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
