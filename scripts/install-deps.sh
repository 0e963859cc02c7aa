#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those still missing.
# This list is the one place that names them.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config
  # toolkit, its web view and docking library
  libwxgtk3.2-dev libwxgtk-webview3.2-dev
  # WebP, AVIF, HEIF and SVG pictures (each read by a module of ours linked
  # against its library: libwebp7 libwebpdemux2, libavif15, libheif1, librsvg2-2)
  libwebp-dev libavif-dev libheif-dev librsvg2-dev
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev python3
  # the picture formats' own encoders and decoders, held against the converter
  webp libavif-bin libheif-examples librsvg2-bin libjpeg-turbo-progs
  # window tests under a virtual X server, and looking at the window
  xvfb xauth xdotool xclip imagemagick
  # the combining marks U+0300..U+036F render only with a font that covers them
  fonts-freefont-ttf
  # sanitizer and fuzzing runtimes
  clang libclang-rt-14-dev
)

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
