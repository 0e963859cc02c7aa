#!/usr/bin/env bash
# Collects the real pictures bench/text_fidelity.py measures the text on, each
# from a Debian package, into bench/out/fidelity/ (or DIR), and prints DIR.
#   bench/fidelity_pictures.sh [DIR]
# One kind of picture each, so that a mean over them weighs the kinds alike:
#   cat.png         a colour photograph of an animal  (python3-skimage: chelsea.png)
#   portrait.png    a portrait in colour              (python3-skimage: astronaut.png)
#   landscape.jpg   a landscape under a storm sky     (mate-backgrounds: nature/Storm.jpg)
#   dark.jpg        a dark photograph, stars on black (python3-skimage: hubble_deep_field.jpg)
#   logo.png        a logo on coloured fields, transparent around (python3-skimage: logo.png)
#   screenshot.png  a file chooser window             (libgtk-3-doc: gtk3/filechooser.png)
#   diagram.png     thin lines and small labels       (libgtk-3-doc: gtk3/tree-view-coordinates.png)
#   noisy.jpg       a photograph with a small sensor's noise: python3-skimage's
#                   coffee.png with Gaussian noise (a fixed seed) as a JPEG of
#                   quality 85, the way a phone at high ISO leaves it
set -euo pipefail
dir=${1:-$(cd "$(dirname "$0")" && pwd)/out/fidelity}
# shellcheck source=bench/picture_collect.sh
. "$(dirname "$0")/picture_collect.sh"
take "$skimage/chelsea.png" cat.png
take "$skimage/astronaut.png" portrait.png
take /usr/share/backgrounds/mate/nature/Storm.jpg landscape.jpg
take "$skimage/hubble_deep_field.jpg" dark.jpg
take "$skimage/logo.png" logo.png
take "$gtkdoc/filechooser.png" screenshot.png
take "$gtkdoc/tree-view-coordinates.png" diagram.png
[ -f "$dir/noisy.jpg" ] ||
  convert "$skimage/coffee.png" -seed 23 -attenuate 0.5 +noise Gaussian -quality 85 "$dir/noisy.jpg"
echo "$dir"
