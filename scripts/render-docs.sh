#!/usr/bin/env bash
# Draws the README's pictures of the preparation: a photograph converted
# without options, with --columns 80 --threshold auto and with --columns 80
# --dither, each preview document rendered by headless Chromium with
# Debian's FreeFont (which covers the combining marks), and made for three
# fonts with --font, each rendered in the font its page names, into docs/.
#   scripts/render-docs.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/install-deps.sh docs
[ -x "$build/murgleimg-cli" ] || cmake --build "$build" --target murgleimg-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The photograph: ImageMagick's built-in "rose:", a 70 x 46 photograph of a
# red rose that ships inside ImageMagick (under ImageMagick's licence).
convert rose: "$work/rose.png"
convert "$work/rose.png" -filter point -resize 400% docs/prepare-photo.png

render() {
  local name=$1; shift
  "$build/murgleimg-cli" -q "$@" --preview "$work/$name.xhtml" "$work/rose.png" > /dev/null
  # The page's own font is Verdana; FreeSerif stands in with every mark.
  sed -i 's/font-family:Verdana;/font-family:FreeSerif;/' "$work/$name.xhtml"
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --force-device-scale-factor=2 \
    --window-size=700,420 --screenshot="$work/$name.png" "file://$work/$name.xhtml" > /dev/null 2>&1
  convert "$work/$name.png" -trim -bordercolor white -border 12 "docs/$name.png"
  echo "docs/$name.png: murgleimg-cli $*"
}
render prepare-none
render prepare-threshold-auto --columns 80 --threshold auto
render prepare-dither --columns 80 --dither
render font-dejavu-sans --font "DejaVu Sans" --columns 80
render font-freeserif --font FreeSerif --columns 80
render font-noto-sans --font "Noto Sans" --columns 80
