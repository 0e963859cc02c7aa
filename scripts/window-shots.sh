#!/usr/bin/env bash
# Photographs the window at three sizes (as it opens on a 1600 x 1000
# screen, half way down, and its least size) with assets/sample.png
# converted, under a virtual X server, into docs/window-*.png. Each shot is
# the window alone; GTK's warnings on standard error fail the script.
# Needs xvfb, xdotool, x11-utils and imagemagick.
#   scripts/window-shots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/murgleimg" ] || cmake --build "$build" --target murgleimg

shoot() {
  local name=$1 width=$2 height=$3 err
  err=$(mktemp)
  GSETTINGS_BACKEND=memory xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    "$0" assets/sample.png 2> "$1" &
    program=$!
    sleep 6
    window=$(xdotool search --onlyvisible --name "Murgle-Image" | head -1)
    width=$2 height=$3
    if [ "$width" = least ]; then
      # The least size the window asks of the window manager.
      read -r width height < <(xprop -id "$window" WM_NORMAL_HINTS |
        sed -n "s/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p")
    fi
    [ "$width" = opened ] || xdotool windowsize "$window" "$width" "$height"
    sleep 3
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$4"
    kill $program' "$build/murgleimg" "$err" "$width" "$height" "docs/window-$name.png"
  if grep -q "Gtk-" "$err"; then cat "$err" >&2; rm -f "$err"; exit 1; fi
  rm -f "$err"
  echo "docs/window-$name.png"
}
shoot large opened opened
shoot medium 1000 760
shoot least least least
