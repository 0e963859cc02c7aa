# shellcheck shell=bash
# Sourced by the timing scripts: the pictures they share, each drawn the first
# time it is asked for and kept in bench/out/, and the timing helpers.
# ImageMagick's plasma fractal (a fixed seed) stands in for a photograph:
# smooth areas, edges and noise at every scale, and it compresses like one.

bench_out="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/out"

# 3840 x 2160, 8-bit RGB, not interlaced (ImageMagick's default), about 14 MB.
bench_photo_png() {
  local image="$bench_out/plasma-3840x2160.png"
  mkdir -p "$bench_out"
  [ -f "$image" ] || convert -size 3840x2160 -seed 7 plasma:fractal -depth 8 "$image"
  echo "$image"
}

# The same picture as a JPEG of quality 90.
bench_photo_jpg() {
  local png image="$bench_out/plasma-3840x2160.jpg"
  png=$(bench_photo_png)
  [ -f "$image" ] || convert "$png" -quality 90 "$image"
  echo "$image"
}

# A 24-megapixel camera's frame, 6000 x 4000, softened a little as a lens
# would, as a JPEG of quality 90.
bench_photo_24mp_jpg() {
  local image="$bench_out/plasma-6000x4000.jpg"
  mkdir -p "$bench_out"
  [ -f "$image" ] || convert -size 6000x4000 -seed 11 plasma:fractal -blur 0x2 -quality 90 "$image"
  echo "$image"
}

# A camera's picture: a real photograph (ImageMagick's built-in rose:, 70 x 46)
# enlarged to SIZE with light noise, as a sensor gives, so that hardly a cell
# is pure white and every cell is classified and stacked. Not interlaced.
bench_noisy_png() {  # WIDTHxHEIGHT
  local image="$bench_out/noisy-$1.png"
  mkdir -p "$bench_out"
  [ -f "$image" ] || convert rose: -filter Lanczos -resize "$1!" -seed 5 -attenuate 0.3 +noise Gaussian \
    -depth 8 "$image"
  echo "$image"
}

# The same as a baseline JPEG of quality 90 with 4:2:0 chroma, as cameras write.
bench_noisy_jpg() {  # WIDTHxHEIGHT
  local png image="$bench_out/noisy-$1.jpg"
  png=$(bench_noisy_png "$1")
  [ -f "$image" ] || convert "$png" -interlace none -sampling-factor 2x2 -quality 90 "$image"
  echo "$image"
}

# A 16 x 16 icon: a dark ring on white, so that a few cells get marks.
bench_icon_png() {
  local image="$bench_out/icon-16x16.png"
  mkdir -p "$bench_out"
  [ -f "$image" ] || convert -size 16x16 xc:white -fill none -stroke black -strokewidth 2 \
    -draw 'circle 7.5,7.5 7.5,2' -depth 8 "$image"
  echo "$image"
}

# Wall time of a command in whole milliseconds, its output thrown away.
ms() { local s e; s=$(date +%s%N); "$@" > /dev/null; e=$(date +%s%N); echo $(( (e - s) / 1000000 )); }

# The middle of the numbers given (the lower middle of an even count).
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

# The commands a timing script runs in interleaved rounds, each kept under a
# short id with its picture's and its own label: job ID PICTURE LABEL COMMAND...
# puts COMMAND in the array cmd_ID.
jobs=()
declare -A picture_of label_of
job() {
  local id=$1
  jobs+=("$id"); picture_of[$id]=$2; label_of[$id]=$3
  shift 3
  eval "cmd_$id=(\"\$@\")"
}
