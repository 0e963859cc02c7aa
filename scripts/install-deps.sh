#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those still missing.
# This list is the one place that names them.
set -euo pipefail

# What building and running the two programs need: ./run.sh installs only
# these ("install-deps.sh run").
RUN_PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config
  # toolkit, its web view and docking library
  libwxgtk3.2-dev libwxgtk-webview3.2-dev
  # GObject signals of the web view (the preview pane's context menu)
  libglib2.0-dev
  # WebP, AVIF, HEIF, JPEG XL and SVG pictures (each read by a module of ours
  # linked against its library: libwebp7 libwebpdemux2, libavif15, libheif1,
  # libjxl0.7, librsvg2-2)
  libwebp-dev libavif-dev libheif-dev libjxl-dev librsvg2-dev
  # PNG and JPEG read row by row without the toolkit (libpng16-16, libjpeg62-turbo,
  # the libraries the toolkit's own readers use)
  libpng-dev libjpeg62-turbo-dev
  # the PNG pixel data's chunk checksums, with the processor's help (libdeflate0)
  libdeflate-dev
  # the PNG pixel data inflated with the processor's vector instructions (libisal2)
  libisal-dev
  # the icon's fixed sizes are rendered from its drawing at build time
  librsvg2-bin
  # the combining marks U+0300..U+036F render only with a font that covers them
  fonts-freefont-ttf
  # the system-call filter around the decoders of the other formats (libseccomp2)
  libseccomp-dev
  # the font model (--font): finding, shaping and rasterizing a font
  # (libfreetype6, libharfbuzz0b, libfontconfig1), and DejaVu Sans
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-dejavu-core
  # how the sites a text is posted to count it: normalization and grapheme
  # clusters (libicu72)
  libicu-dev
)

# What the tests, benchmarks, fuzzing and packaging need besides: ./test.sh
# and the other scripts install these too (no argument).
TEST_PACKAGES=(
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev python3 python3-numpy python3-pil
  # grapheme clusters counted apart from the program's own counting (--for)
  python3-regex
  # the fonts the font model's tests measure besides DejaVu Sans and FreeSerif
  fonts-noto-core
  # watching what a decoder reaches, in the hostile tests
  strace
  # the picture formats' own encoders and decoders, held against the converter
  webp libavif-bin libheif-examples libjxl-tools librsvg2-bin libjpeg-turbo-progs
  # window tests under a virtual X server, and looking at the window
  xvfb xauth xdotool xclip x11-utils imagemagick
  # other text-art converters the benchmarks time the converter against
  jp2a chafa
  # GNU time: the benchmarks' peak resident memory of a whole process
  time
  # the Debian package (dpkg-shlibdeps) and checking what installing puts in
  # place: desktop entry, metainfo, manual pages, completion
  dpkg-dev desktop-file-utils appstream man-db bash-completion
  # trying the package on a fresh Debian 12 (scripts/package.sh --fresh)
  debootstrap
  # sanitizer and fuzzing runtimes; valgrind over the hostile corpus
  clang libclang-rt-14-dev valgrind
  # the web page: the engine compiled to WebAssembly (clang 14 and its
  # linker for wasm32-wasi, the C and C++ libraries for that target)
  clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
  # a real browser, driven through its DevTools protocol: the web page's
  # tests, the README's pictures, the text fidelity benchmark
  chromium python3-websocket
)

# Only for drawing the README's pictures (scripts/render-docs.sh): given as
# "install-deps.sh docs". The browser that renders them is in the test group.
DOCS_PACKAGES=()

# Only for measuring how the text reads (bench/text_fidelity.py and
# bench/fidelity_pictures.sh, bench/heldout_pictures.sh,
# bench/check_pictures.sh): given as "install-deps.sh bench".
BENCH_PACKAGES=(
  # the pictures' and screenshots' pixels (the browser is in the test group)
  python3-pil python3-numpy
  # the fonts the text is measured in: DejaVu Sans (and Sans Mono for
  # jp2a's text), FreeSerif, Noto Sans
  fonts-dejavu-core fonts-freefont-ttf fonts-noto-core
  # real pictures to measure on: scikit-image's sample photographs and logo,
  # GTK's manual (a screenshot and a line diagram), MATE's landscapes
  python3-skimage libgtk-3-doc mate-backgrounds
  # the checking set's: Plasma's photographs, matplotlib's and OpenCV's
  # sample pictures and charts, GIMP's manual (the application's window)
  plasma-workspace-wallpapers python-matplotlib-data opencv-doc gimp-help-en
)
case "${1:-}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  docs) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${DOCS_PACKAGES[@]}") ;;
  bench) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}") ;;
  *) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  # Installed and configured, also while its triggers wait to run (as
  # right after another installation): installing again would only wait
  # for the package manager's lock.
  case "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)" in
    installed | triggers-pending | triggers-awaited) ;;
    *) missing+=("$p") ;;
  esac
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
