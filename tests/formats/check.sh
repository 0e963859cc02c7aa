#!/usr/bin/env bash
# Pictures in WebP, AVIF, HEIF, JPEG XL and SVG, made here with Debian's encoders:
# the converter's text must equal that of the same picture decoded by the
# format's own tool and saved as PNG. Photographs with an orientation tag
# must come out upright, as ImageMagick turns them.
#   check.sh CONVERTER
set -uo pipefail
cli=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/../fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed+1)); }
pass() { passed=$((passed+1)); }
# Without the pictures there is nothing to hold the converter against.
give_up() { echo "FAIL: $*"; exit 1; }

# Converts FILE and REFERENCE.png with the same options; their texts must
# be equal and the run quiet.
same() {
  local what=$1 file=$2 reference=$3; shift 3
  if ! "$cli" "$@" "$file" > got.txt 2> got.err; then fail "$what: $(cat got.err)"; return; fi
  [ -s got.err ] && { fail "$what: standard error not empty: $(cat got.err)"; return; }
  "$cli" "$@" "$reference" > want.txt 2>&1 || { fail "$what: the reference $reference: $(cat want.txt)"; return; }
  cmp -s got.txt want.txt && pass || fail "$what: the text differs from that of $reference"
}

# A drawing with sharp edges and a transparent picture beside the photograph.
convert -size 64x48 xc:white -fill black -draw 'rectangle 6,6 14,42' -draw 'rectangle 6,6 50,13' \
  -draw 'rectangle 6,22 36,28' -colorspace Gray drawing.png
convert drawing.png -type TrueColor PNG24:drawing-rgb.png  # heif-enc reads no grey PNG
cp "$fixtures/photo.png" photo.png
convert photo.png -depth 16 PNG48:photo-16.png  # heif-enc writes 10 bits only from 16
cp "$fixtures/alpha.png" alpha.png
convert drawing.png -define png:bit-depth=8 drawing-8.png  # not the 1 bit a pixel ImageMagick picks
convert photo.png -quality 90 photo.jpg
for made in drawing.png drawing-rgb.png drawing-8.png photo.png photo-16.png photo.jpg alpha.png; do
  [ -s "$made" ] || give_up "cannot make $made"
done

# file made | its encoder, writing OUT | its decoder, OUT to the PNG held against it
while IFS='|' read -r out encode decode; do
  case "$out" in ''|'#'*) continue ;; esac
  out=$(echo $out)
  encode=${encode//OUT/$out}
  decode=${decode//OUT/$out}
  decode=${decode//PNG/$out.png}
  eval "$encode" > /dev/null 2>&1 || { fail "cannot make $out: $encode"; continue; }
  eval "$decode" > /dev/null 2>&1 || { fail "cannot decode $out: $decode"; continue; }
  same "$out" "$out" "$out.png"
done <<'TABLE'
drawing-lossless.webp | cwebp -quiet -lossless drawing.png -o OUT            | dwebp -quiet OUT -o PNG
photo-lossy.webp      | cwebp -quiet -q 75 photo.png -o OUT                  | dwebp -quiet OUT -o PNG
alpha-lossy.webp      | cwebp -quiet -q 60 -alpha_q 50 alpha.png -o OUT      | dwebp -quiet OUT -o PNG
drawing-lossless.avif | avifenc --lossless drawing.png OUT                   | avifdec OUT PNG
photo-lossy.avif      | avifenc --min 20 --max 40 photo.png OUT              | avifdec OUT PNG
alpha-lossy.avif      | avifenc alpha.png OUT                                | avifdec OUT PNG
photo-10-bit.avif     | avifenc --yuv 420 --depth 10 photo.png OUT           | avifdec --depth 8 OUT PNG
drawing.heic          | heif-enc -q 90 drawing-rgb.png -o OUT                | heif-convert OUT PNG
photo.heic            | heif-enc -q 50 photo.png -o OUT                      | heif-convert OUT PNG
alpha.heic            | heif-enc alpha.png -o OUT                            | heif-convert OUT PNG
photo-av1.heif        | heif-enc -A -q 60 photo.png -o OUT                   | heif-convert OUT PNG
photo-10-bit.heic     | heif-enc -b 10 -q 60 photo-16.png -o OUT             | heif-convert OUT PNG
drawing-lossless.jxl  | cjxl -d 0 drawing-8.png OUT                          | djxl OUT PNG
drawing-lossy.jxl     | cjxl -d 1.5 drawing-8.png OUT                        | djxl OUT PNG
photo-lossless.jxl    | cjxl -d 0 photo.png OUT                              | djxl OUT PNG
photo-lossy.jxl       | cjxl -q 60 photo.png OUT                             | djxl OUT PNG
photo-container.jxl   | cjxl -q 60 --container=1 photo.png OUT               | djxl OUT PNG
photo-from-jpeg.jxl   | cjxl --lossless_jpeg=1 photo.jpg OUT                 | djxl OUT PNG
alpha-lossless.jxl    | cjxl -d 0 alpha.png OUT                              | djxl OUT PNG
alpha-lossy.jxl       | cjxl -d 2 alpha.png OUT                              | djxl OUT PNG
# djxl 0.7 writes wrong values into PNGs of 1 and 16 bits; its PPM is right.
drawing-1-bit.jxl     | cjxl -d 0 drawing.png OUT                            | djxl OUT OUT.ppm && convert OUT.ppm PNG
photo-16-bit.jxl      | cjxl -d 0 photo-16.png OUT                           | djxl OUT OUT.ppm && convert OUT.ppm PNG
photo-16-bit-lossy.jxl | cjxl -q 70 photo-16.png OUT                         | djxl OUT OUT.ppm && convert OUT.ppm PNG
TABLE

# A lossy JPEG XL picture stored in linear light comes in sRGB, as djxl gives
# it when asked for that: its eight bits in linear light would be far too
# dark, which a fixed threshold shows.
if cjxl -q 70 -x color_space=RGB_D65_SRG_Per_Lin photo.png linear.jxl > /dev/null 2>&1 &&
   djxl linear.jxl linear-srgb.png --color_space=RGB_D65_SRG_Per_SRG > /dev/null 2>&1; then
  same "linear.jxl --threshold 128" linear.jxl linear-srgb.png --threshold 128
else
  fail "cannot make linear.jxl"
fi

# Drawings, written by hand: at their own size (width and height, or only a
# view box), transparent where nothing is drawn.
cp "$here/drawing.svg" drawing.svg
sed 's/width="160" height="100" //' drawing.svg > viewbox.svg
sed 's/<svg /<svg opacity="0.5" /' drawing.svg > faint.svg
for svg in drawing.svg viewbox.svg faint.svg; do
  if [ -s "$svg" ] && rsvg-convert "$svg" -o "$svg.png"; then
    same "$svg" "$svg" "$svg.png"
    same "$svg --no-border --blur" "$svg" "$svg.png" --no-border --blur
  else
    fail "cannot render $svg with rsvg-convert"
  fi
done

# An animation gives its first frame, and says so.
convert -size 64x48 xc:white -fill black -draw 'circle 32,24 44,30' second.png
img2webp -lossless drawing.png second.png -o animated.webp > /dev/null 2>&1
convert second.png PNG24:second-rgb.png  # avifenc makes no sequence of grey PNGs
avifenc drawing-rgb.png second-rgb.png -o animated.avif > /dev/null 2>&1
avifdec animated.avif animated-avifdec.png > /dev/null 2>&1
convert -delay 10 drawing.png second.png animated.gif
cjxl animated.gif animated.jxl > /dev/null 2>&1
for animation in animated.webp:drawing.png:WebP animated.avif:animated-avifdec.png:AVIF \
  "animated.jxl:drawing.png:JPEG XL"; do
  IFS=: read -r file first format <<<"$animation"
  "$cli" "$file" > got.txt 2> got.err
  if [ $? -eq 0 ] && cmp -s got.txt <("$cli" "$first") &&
     grep -qx "murgleimg-cli: $file: an animated $format picture of 2 frames: the first frame is converted" got.err
  then pass; else fail "animated $format: $(cat got.err)"; fi
  "$cli" -q "$file" > /dev/null 2> got.err && [ ! -s got.err ] && pass || fail "animated $format with -q: $(cat got.err)"
done

# Orientation. The eight Exif orientations of an asymmetric picture, as
# ImageMagick turns them; the tag in a PNG's eXIf chunk as in a JPEG; as
# stored with --no-orient.
convert drawing.png -quality 95 stored.jpg
djpeg stored.jpg > stored.pnm && convert stored.pnm stored.png
for o in 1 2 3 4 5 6 7 8; do
  python3 "$here/exif.py" jpeg stored.jpg tagged-$o.jpg $o
  convert tagged-$o.jpg -auto-orient upright-$o.png
  same "JPEG orientation $o" tagged-$o.jpg upright-$o.png
  same "JPEG orientation $o, --no-orient" tagged-$o.jpg stored.jpg --no-orient
  python3 "$here/exif.py" png stored.png tagged-$o.png $o
  same "PNG eXIf orientation $o" tagged-$o.png tagged-$o.jpg
done
# AVIF's rotation and mirroring boxes as libheif applies them; as avifdec
# gives them with --no-orient.
for transform in "--irot 1" "--irot 3 --imir 0" "--imir 1" "--irot 2 --imir 1"; do
  avifenc --lossless $transform drawing.png turned.avif > /dev/null 2>&1 &&
    heif-convert turned.avif turned-upright.png > /dev/null 2>&1 &&
    avifdec turned.avif turned-stored.png > /dev/null 2>&1 || { fail "cannot make turned.avif $transform"; continue; }
  same "AVIF $transform" turned.avif turned-upright.png
  same "AVIF $transform, --no-orient" turned.avif turned-stored.png --no-orient
done

# JPEG XL keeps its orientation in its header, which cjxl takes from the
# Exif tag: upright as the PNG with that tag is turned, and as djxl turns it;
# as stored with --no-orient.
for o in 1 2 3 4 5 6 7 8; do
  python3 "$here/exif.py" png drawing-8.png drawing-$o.png $o
  cjxl -d 0 drawing-$o.png turned-$o.jxl > /dev/null 2>&1 &&
    djxl turned-$o.jxl turned-$o-djxl.png > /dev/null 2>&1 || { fail "cannot make turned-$o.jxl"; continue; }
  same "JPEG XL orientation $o" turned-$o.jxl drawing-$o.png
  same "JPEG XL orientation $o, as djxl turns it" turned-$o.jxl turned-$o-djxl.png
  same "JPEG XL orientation $o, --no-orient" turned-$o.jxl drawing-8.png --no-orient
done

# The formats' libraries are opened only when such a picture comes.
LD_DEBUG=files "$cli" photo.png > /dev/null 2> loaded.txt || fail "photo.png is not converted"
grep -qE 'murgleimg-[a-z]+\.so|libavif|libheif|libjxl|librsvg' loaded.txt && fail "a PNG loads a picture module: $(grep -oE '[^ /]*(murgleimg-[a-z]+\.so|libavif|libheif|libjxl|librsvg)[^ ]*' loaded.txt | sort -u | tr '\n' ' ')" || pass
LD_DEBUG=files "$cli" drawing.svg > /dev/null 2> loaded.txt &&
  grep -q 'librsvg' loaded.txt && ! grep -qE 'libavif|libheif|libjxl' loaded.txt && pass || fail "an SVG does not load librsvg alone"
LD_DEBUG=files "$cli" photo-lossy.jxl > /dev/null 2> loaded.txt &&
  grep -q 'libjxl' loaded.txt && ! grep -qE 'libavif|libheif|librsvg' loaded.txt && pass || fail "a JPEG XL picture does not load libjxl alone"

# A converter without its modules names what to install.
mkdir alone && cp "$cli" alone/
for file in animated.webp turned.avif photo.heic photo-lossy.jxl photo-container.jxl drawing.svg; do
  alone/murgleimg-cli "$file" > got.txt 2> got.err
  [ $? -eq 1 ] && [ ! -s got.txt ] && [ "$(wc -l < got.err)" -eq 1 ] &&
    grep -qE "^murgleimg-cli: .*: reading (WebP|AVIF|HEIF|JPEG XL|SVG) pictures needs this program's module murgleimg-[a-z]+\.so, .*Debian's package (libwebp7|libavif15|libheif1|libjxl0\.7|librsvg2-2)" got.err &&
    pass || fail "$file without its module: $(cat got.err)"
done

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
