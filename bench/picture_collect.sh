# shellcheck shell=bash disable=SC2034
# Sourced by the scripts that collect the bench's real pictures from Debian
# packages (bench/fidelity_pictures.sh, bench/heldout_pictures.sh,
# bench/check_pictures.sh): with `dir` set to where the pictures go, installs
# the packages they come from, makes `dir`, and gives `skimage` and `gtkdoc`
# (the two folders most come from) and `take SOURCE NAME`, which copies one
# in.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/../scripts/install-deps.sh" bench >&2
mkdir -p "${dir:?}"

skimage=$(/usr/bin/python3 -c 'import os, skimage.data as d; print(os.path.dirname(d.__file__))')
gtkdoc=/usr/share/gtk-doc/html/gtk3
take() {  # SOURCE NAME
  [ -f "$1" ] || { echo "missing: $1 (scripts/install-deps.sh bench installs it)" >&2; exit 1; }
  cp "$1" "$dir/$2"
}
