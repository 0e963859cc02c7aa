#!/usr/bin/env bash
# Builds the converter's web page into build/web/ (or the folder given):
# the engine compiled to WebAssembly (wasm32-wasi, with clang and lld) and
# one self-contained page, murgleimg.html, that carries the module, its
# worker, its styles and the converter's option table, so it works from any
# static host and from file://.
#
#     build-web.sh [OUT_DIR [OPTION_JSON_PROGRAM]]
#
# The program that prints the option table (murgleimg-option-json) is built
# by CMake with the converter; by default it is looked for in OUT_DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/web}"
table_program="${2:-$out/murgleimg-option-json}"
mkdir -p "$out"
if [ ! -x "$table_program" ]; then
  echo "build-web.sh: no $table_program: build it first (cmake --build build --target murgleimg-option-json)" >&2
  exit 1
fi

# The engine, preparation and preview compiled as they are for the
# programs, from the lists of their own CMake libraries (one list each);
# the converter's steps for a whole picture, and the sites' table its
# finished text reads row ends from; web/wasm holds what this target needs
# besides: the entry points and cell rows converted on the one thread
# there is (in place of the engine's parallel bands and font cells chosen
# ahead).
library_sources() {  # FOLDER LIBRARY: the .cpp files add_library lists
  awk -v lib="$2" -v dir="$1" '
    $0 ~ "add_library\\(" lib "( |$)" { on = 1 }
    on { for (i = 1; i <= NF; ++i) if ($i ~ /\.cpp\)?$/) { f = $i; sub(/\)$/, "", f); print dir "/" f } }
    on && /\)/ { on = 0 }' "$root/$1/CMakeLists.txt"
}
sources=()
while read -r source; do
  case "$source" in
    engine/parallel_bands.cpp | engine/font_wavefront.cpp) ;;
    *) sources+=("$source") ;;
  esac
done < <(library_sources engine murgle_engine_core; library_sources prepare murgle_prepare_core
         library_sources preview murgle_preview)
if [ "${#sources[@]}" -lt 3 ]; then
  echo "build-web.sh: no sources found in the core's CMakeLists.txt files" >&2
  exit 1
fi
sources+=(
  prepare/site_presets.cpp cli/cli_host.cpp cli/picture_to_convert.cpp
  web/wasm/page_module.cpp web/wasm/one_thread_bands.cpp web/wasm/one_thread_font_cells.cpp
)
# -O3 with the 128-bit vector instructions every current browser runs: the
# picture's rows are converted and scaled about a quarter faster than at
# -O2 (link-time optimisation made them slower).
flags=(--target=wasm32-wasi --sysroot=/usr -std=c++17 -O3 -msimd128 -DNDEBUG -Wall -Wextra
       -I"$root/web/wasm/toolkit" -I"$root/engine" -I"$root/prepare" -I"$root/preview" -I"$root/font"
       -I"$root/input" -I"$root/cli")
objects=()
# Objects made with other flags are made again.
mkdir -p "$out/obj"
if [ "$(cat "$out/obj/flags" 2>/dev/null)" != "${flags[*]}" ]; then
  rm -f "$out"/obj/*.o
  echo "${flags[*]}" > "$out/obj/flags"
fi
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
clang++-14 --target=wasm32-wasi --sysroot=/usr -mexec-model=reactor -fuse-ld=lld -O3 -msimd128 -s \
  -Wl,--gc-sections -Wl,-z,stack-size=1048576 -Wl,--max-memory=2147483648 \
  "${objects[@]}" -o "$out/murgleimg.wasm"

# The page, with its module, worker and styles inlined.
"$table_program" > "$out/options.json"
python3 "$root/web/inline_page.py" "$root/web" "$out/murgleimg.wasm" "$out/options.json" "$out/murgleimg.html"
echo "built $out/murgleimg.html ($(stat -c %s "$out/murgleimg.html") bytes; module $(stat -c %s "$out/murgleimg.wasm") bytes)"
