#!/usr/bin/env bash
# Collects pictures kept apart from bench/fidelity_pictures.sh's eight: the
# font model is never tuned to them, so that their figures tell whether a
# change helps pictures it was not made for. Into bench/out/heldout/ (or DIR),
# each from a Debian package; prints DIR.
#   bench/heldout_pictures.sh [DIR]
#   camera.png       a grey portrait with a camera    (python3-skimage)
#   coins.png        coins on a dark ground, grey     (python3-skimage)
#   horse.png        a black silhouette on white      (python3-skimage)
#   moon.png         a grey surface of little contrast (python3-skimage)
#   retina.jpg       a dark photograph with a bright disc (python3-skimage)
#   rocket.jpg       a rocket at its launch pad, dusk (python3-skimage)
#   ladybird.jpg     a close-up photograph in colour  (mate-backgrounds: nature/LadyBird.jpg)
#   curve.png        one thin curve in a thin frame   (libgtk-3-doc: gtk3/ease-in-out.png)
#   hierarchy.png    boxes, lines and labels          (libgtk-3-doc: gtk3/figure-hierarchical-drawing.png)
#   printdialog.png  a dialog window                  (libgtk-3-doc: gtk3/printdialog.png)
set -euo pipefail
dir=${1:-$(cd "$(dirname "$0")" && pwd)/out/heldout}
# shellcheck source=bench/picture_collect.sh
. "$(dirname "$0")/picture_collect.sh"
for name in camera.png coins.png horse.png moon.png retina.jpg rocket.jpg; do take "$skimage/$name" "$name"; done
take /usr/share/backgrounds/mate/nature/LadyBird.jpg ladybird.jpg
take "$gtkdoc/ease-in-out.png" curve.png
take "$gtkdoc/figure-hierarchical-drawing.png" hierarchy.png
take "$gtkdoc/printdialog.png" printdialog.png
echo "$dir"
