#!/usr/bin/env bash
# Collects a third set of pictures, apart from bench/fidelity_pictures.sh's
# eight and bench/heldout_pictures.sh's ten, chosen once and only ever
# measured: nothing is tuned to them, so their figures estimate how the text
# reads on pictures nobody has looked at. Into bench/out/check/ (or DIR), each
# from a Debian package; prints DIR.
#   bench/check_pictures.sh [DIR]
#   portrait.jpg   a portrait in colour, a flag behind       (python-matplotlib-data:
#                  /usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg)
#   football.jpg   a player kicking a ball, a crowd behind   (opencv-doc: examples/data/messi5.jpg)
#   squirrel.jpg   an animal on a branch among green leaves (opencv-doc: examples/data/squirrel_cls.jpg)
#   dusk.jpg       boats on a shore under a sunset sky      (plasma-workspace-wallpapers:
#                  /usr/share/wallpapers/EveningGlow/contents/images/2560x1600.jpg)
#   night.jpg      a dark photograph, a lake in fog at night (plasma-workspace-wallpapers: DarkestHour)
#   forest.jpg     a path into a dark forest                (plasma-workspace-wallpapers: Path)
#   facade.jpg     a grey photograph of a building's curved slats (plasma-workspace-wallpapers: Grey)
#   logo.png       three coloured rings over a word, transparent around
#                  (opencv-doc: examples/data/opencv-logo.png)
#   application.png  an image editor's whole window with a photograph open
#                  (gimp-help-en: /usr/share/gimp/2.0/help/en/images/using/single-window.png)
#   curves.png     a chart of thin coloured curves with small labels
#                  (opencv-doc: opencv4/html/Basic_Linear_Transform_Tutorial_gamma.png)
#   bars.jpg       a bar chart in colour with labels below  (opencv-doc:
#                  opencv4/html/Histogram_Calculation_Theory_Hist1.jpg)
#   fish.jpg       a clip-art drawing, a fish with bubbles  (opencv-doc: examples/data/HappyFish.jpg)
set -euo pipefail
dir=${1:-$(cd "$(dirname "$0")" && pwd)/out/check}
# shellcheck source=bench/picture_collect.sh
. "$(dirname "$0")/picture_collect.sh"
cvdata=/usr/share/doc/opencv-doc/examples/data
cvhtml=/usr/share/doc/opencv-doc/opencv4/html
plasma=/usr/share/wallpapers
take /usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg portrait.jpg
take "$cvdata/messi5.jpg" football.jpg
take "$cvdata/squirrel_cls.jpg" squirrel.jpg
take "$plasma/EveningGlow/contents/images/2560x1600.jpg" dusk.jpg
take "$plasma/DarkestHour/contents/images/2560x1600.jpg" night.jpg
take "$plasma/Path/contents/images/2560x1600.jpg" forest.jpg
take "$plasma/Grey/contents/images/2560x1600.jpg" facade.jpg
take "$cvdata/opencv-logo.png" logo.png
take /usr/share/gimp/2.0/help/en/images/using/single-window.png application.png
take "$cvhtml/Basic_Linear_Transform_Tutorial_gamma.png" curves.png
take "$cvhtml/Histogram_Calculation_Theory_Hist1.jpg" bars.jpg
take "$cvdata/HappyFish.jpg" fish.jpg
echo "$dir"
