#!/usr/bin/env bash
# Draws assets/sample.png, the picture ./run.sh converts when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
convert -size 240x140 xc:white \
  -fill none -stroke black -strokewidth 6 -draw "circle 70,70 70,18" \
  -fill black -stroke none -draw "circle 52,56 52,64" -draw "circle 88,56 88,64" \
  -fill none -stroke black -strokewidth 5 -draw "arc 42,60 98,100 20,160" \
  -fill black -stroke none -draw "polygon 150,120 190,30 230,120" \
  -fill white -draw "polygon 172,104 190,64 208,104" \
  -depth 8 -define png:color-type=2 -strip assets/sample.png
