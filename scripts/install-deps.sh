#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those still missing.
# This list is the one place that names them.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config
  # toolkit, its web view and docking library
  libwxgtk3.2-dev libwxgtk-webview3.2-dev
  # GObject signals of the web view (the preview pane's context menu)
  libglib2.0-dev
  # the run's event pump looks at the X display for input waiting
  libx11-dev
  # WebP, AVIF, HEIF and SVG pictures (each read by a module of ours linked
  # against its library: libwebp7 libwebpdemux2, libavif15, libheif1, librsvg2-2)
  libwebp-dev libavif-dev libheif-dev librsvg2-dev
  # PNG and JPEG read row by row without the toolkit (libpng16-16, libjpeg62-turbo,
  # the libraries the toolkit's own readers use)
  libpng-dev libjpeg62-turbo-dev
  # the system-call filter around the decoders of the other formats (libseccomp2)
  libseccomp-dev
  # watching what a decoder reaches, in the hostile tests
  strace
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev python3 python3-numpy python3-pil
  # the picture formats' own encoders and decoders, held against the converter
  webp libavif-bin libheif-examples librsvg2-bin libjpeg-turbo-progs
  # window tests under a virtual X server, and looking at the window
  xvfb xauth xdotool xclip imagemagick
  # the combining marks U+0300..U+036F render only with a font that covers them
  fonts-freefont-ttf
  # the font model (--font): finding, shaping and rasterizing a font, and the
  # fonts its tests measure
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-dejavu-core fonts-noto-core
  # other text-art converters the benchmarks time the converter against
  jp2a chafa
  # GNU time: the benchmarks' peak resident memory of a whole process
  time
  # the icon's fixed sizes are rendered from its drawing at build time
  librsvg2-bin
  # the Debian package (dpkg-shlibdeps) and checking what installing puts in
  # place: desktop entry, metainfo, manual pages, completion
  dpkg-dev desktop-file-utils appstream man-db bash-completion
  # trying the package on a fresh Debian 12 (scripts/package.sh --fresh)
  debootstrap
  # sanitizer and fuzzing runtimes; valgrind over the hostile corpus
  clang libclang-rt-14-dev valgrind
)

# Only for drawing the README's pictures (scripts/render-docs.sh): given as
# "install-deps.sh docs".
DOCS_PACKAGES=(
  # a real browser that renders the preview documents headless
  chromium
)

# Only for measuring how the text reads (bench/text_fidelity.py and
# bench/fidelity_pictures.sh): given as "install-deps.sh bench".
BENCH_PACKAGES=(
  # a real browser that renders the preview documents headless, driven
  # through its DevTools protocol; the pictures' and screenshots' pixels
  chromium python3-websocket python3-pil python3-numpy
  # the fonts the text is measured in: DejaVu Sans (and Sans Mono for
  # jp2a's text), FreeSerif, Noto Sans
  fonts-dejavu-core fonts-freefont-ttf fonts-noto-core
  # real pictures to measure on: scikit-image's sample photographs and logo,
  # GTK's manual (a screenshot and a line diagram), MATE's landscapes
  python3-skimage libgtk-3-doc mate-backgrounds
)
for group in "$@"; do
  case $group in
    docs) PACKAGES+=("${DOCS_PACKAGES[@]}") ;;
    bench) PACKAGES+=("${BENCH_PACKAGES[@]}") ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
