#!/usr/bin/env bash
# Builds the converter's web page into build/web/ (or the folder given):
# the engine compiled to WebAssembly (wasm32-wasi, with clang and lld) and
# one self-contained page, murgleimg.html, that carries the module, its
# worker and its styles, so it works from any static host and from file://.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/web}"
mkdir -p "$out"

# The engine files the page runs, compiled as they are for the converter.
sources=(
  engine/picture_rows.cpp
  engine/prepared_source.cpp
  prepare/black_white.cpp
  web/wasm/page_module.cpp
)
flags=(--target=wasm32-wasi --sysroot=/usr -std=c++17 -O2 -DNDEBUG -Wall -Wextra
       -I"$root/engine" -I"$root/prepare" -I"$root/preview")
objects=()
for source in "${sources[@]}"; do
  object="$out/obj/${source//\//_}.o"
  mkdir -p "$out/obj"
  # Rebuilt only when the source or a header of its folders is newer.
  if [ ! -f "$object" ] || [ -n "$(find "$root/$source" "$root/engine" "$root/prepare" "$root/web/wasm" \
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
