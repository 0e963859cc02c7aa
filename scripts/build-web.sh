#!/usr/bin/env bash
# Builds the converter's web page into build/web/ (or the folder given):
# the engine compiled to WebAssembly (wasm32-wasi, with clang and lld) and
# one self-contained page, murgleimg.html, that carries the module, its
# worker and its styles, so it works from any static host and from file://.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/web}"
mkdir -p "$out"

# The engine, preparation, preview and the converter's steps for a whole
# picture, compiled as they are for the converter; web/wasm holds what this
# target needs besides: the entry points, cell rows converted on the one
# thread there is, and the part of the toolkit's string the engine uses.
sources=(
  engine/cell_band.cpp engine/cell_coverage.cpp engine/cell_geometry.cpp engine/cell_mask.cpp
  engine/cell_stacking.cpp engine/cell_text.cpp engine/conversion_run.cpp engine/conversion_settings.cpp
  engine/font_run.cpp engine/glyph_stamps.cpp engine/line_output.cpp engine/picture_rows.cpp
  engine/prepared_source.cpp engine/run_status.cpp engine/shown_picture.cpp engine/utf8_text.cpp
  prepare/area_scale.cpp prepare/black_white.cpp prepare/fit_length.cpp prepare/prepare_picture.cpp
  prepare/prepared_size.cpp prepare/text_figures.cpp prepare/text_length.cpp
  preview/preview_document.cpp
  cli/cli_host.cpp cli/picture_to_convert.cpp
  web/wasm/page_module.cpp web/wasm/one_thread_bands.cpp web/wasm/toolkit/toolkit_string.cpp
)
flags=(--target=wasm32-wasi --sysroot=/usr -std=c++17 -O2 -DNDEBUG -Wall -Wextra
       -I"$root/web/wasm/toolkit" -I"$root/engine" -I"$root/prepare" -I"$root/preview" -I"$root/font"
       -I"$root/input" -I"$root/cli")
objects=()
for source in "${sources[@]}"; do
  object="$out/obj/${source//\//_}.o"
  mkdir -p "$out/obj"
  # Rebuilt only when the source or a header of its folders is newer.
  if [ ! -f "$object" ] || [ -n "$(find "$root/$source" "$root/engine" "$root/prepare" "$root/preview" "$root/cli" "$root/font" "$root/input" "$root/web/wasm" \
        -newer "$object" -name '*.[ch]*' -print -quit)" ]; then
    clang++-14 "${flags[@]}" -c "$root/$source" -o "$object"
  fi
  objects+=("$object")
done
# A reactor: no main, the page calls the exported functions; _initialize
# runs the static constructors.
clang++-14 --target=wasm32-wasi --sysroot=/usr -mexec-model=reactor -fuse-ld=lld -O2 -s \
  -Wl,--gc-sections -Wl,-z,stack-size=1048576 -Wl,--max-memory=2147483648 \
  "${objects[@]}" -o "$out/murgleimg.wasm"

# The page, with its module, worker and styles inlined.
python3 "$root/web/inline_page.py" "$root/web" "$out/murgleimg.wasm" "$out/murgleimg.html"
echo "built $out/murgleimg.html ($(stat -c %s "$out/murgleimg.html") bytes; module $(stat -c %s "$out/murgleimg.wasm") bytes)"
