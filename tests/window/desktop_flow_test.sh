#!/usr/bin/env bash
# The window as a desktop program, driven from outside with real keys and
# the real clipboard: started with a picture file, Ctrl+Shift+C copies its
# whole text; a picture another program put on the clipboard, pasted with
# Ctrl+V, is converted, and its text copied the same way. Each copy must be
# the converter's text with a line feed for each <br/>.
#   desktop_flow_test.sh WINDOW_PROGRAM CLI_PROGRAM
set -uo pipefail
window=$1 cli=$2
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run under xvfb-run)"; exit 1; }
work=$(mktemp -d)
pid= clip=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$clip" ] && kill "$clip" 2>/dev/null; rm -rf "$work"' EXIT
export GSETTINGS_BACKEND=memory TMPDIR=$work

convert rose: -resize 300% "$work/rose.png" &&
  convert -size 300x120 xc:white -fill black -draw "circle 60,60 60,20" -draw "rectangle 150,20 280,100" "$work/shapes.png" ||
  { echo "FAIL: cannot make the pictures"; exit 1; }
# The converter's texts are what the copies are held against: they must be there.
for picture in rose shapes; do
  "$cli" -q "$work/$picture.png" | sed 's|<br/>|\n|g' > "$work/$picture.expected" && grep -q '[^.]' "$work/$picture.expected" ||
    { echo "FAIL: the converter gave no text for $picture.png"; exit 1; }
done

# Copies with Ctrl+Shift+C until the clipboard holds `expected` (a run may
# still be going: copying then changes nothing).
copies_as() {
  local expected=$1
  for _ in $(seq 30); do
    sleep 1
    xdotool windowfocus --sync "$main"
    xdotool key --clearmodifiers ctrl+shift+c
    xclip -o -selection clipboard > "$work/copied" 2>/dev/null || continue
    cmp -s "$work/copied" "$expected" && return 0
  done
  return 1
}

"$window" "$work/rose.png" >"$work/log" 2>&1 &
pid=$!
# xdotool gives up on an X error when a window it walks goes away under it
# (the toolkit makes and drops some as the window starts): ask again.
main=""
for _ in 1 2 3; do
  main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Murgle-Image Creator' 2>/dev/null | head -1)
  [ -n "$main" ] && break
  sleep 1
done
[ -n "$main" ] || { echo "FAIL: no main window"; exit 1; }
fail=0
if copies_as "$work/rose.expected"; then
  echo "started with a file: Copy Text gives the converter's text ($(wc -c < "$work/rose.expected") bytes)"
else
  echo "FAIL: started with a file, the copied text never equalled the converter's"; fail=1
fi

# Another program owns the clipboard now, offering a PNG.
xclip -selection clipboard -t image/png -i "$work/shapes.png" &
clip=$!
# Pasting before xclip owns the clipboard would paste nothing.
for _ in $(seq 100); do
  targets=$(xclip -o -selection clipboard -t TARGETS 2>/dev/null)
  grep -qx image/png <<<"$targets" && break
  sleep 0.1
done
grep -qx image/png <<<"$targets" || { echo "FAIL: xclip never offered the picture"; exit 1; }
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers ctrl+v
if copies_as "$work/shapes.expected"; then
  echo "a pasted picture is converted: Copy Text gives the converter's text for it"
else
  echo "FAIL: the pasted picture's text never reached the clipboard"; fail=1
fi
exit "$fail"
