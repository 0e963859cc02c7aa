#!/usr/bin/env bash
# A new user's flow, driven from outside: start the window, press Calculate,
# choose a photograph in the real file selector, then select all and copy in
# the preview pane. The copied text must be the converter's, with a line
# break for each <br/> (the last one may be left off).
#   user_flow_test.sh WINDOW_PROGRAM CLI_PROGRAM
set -uo pipefail
window=$1 cli=$2
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run under xvfb-run)"; exit 1; }
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export GSETTINGS_BACKEND=memory TMPDIR=$work

convert rose: -resize 400% "$work/rose.png" ||   # ImageMagick's built-in photograph
  { echo "FAIL: cannot make the photograph"; exit 1; }
# The converter's text is what the copy is held against: it must be there.
"$cli" -q "$work/rose.png" | sed 's|<br/>|\n|g' > "$work/expected" && grep -q '[^.]' "$work/expected" ||
  { echo "FAIL: the converter gave no text for the photograph"; exit 1; }

"$window" >"$work/log" 2>&1 &
pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Murgle-Image Creator v2\.0$' | head -1)
[ -n "$main" ] || { echo "FAIL: no main window"; exit 1; }
sleep 1
# Calculate holds the keyboard focus when the window opens.
xdotool windowfocus --sync "$main"
xdotool key Return
selector=$(timeout 20 xdotool search --sync --onlyvisible --name '^Select an Image to Convert$' | head -1)
[ -n "$selector" ] || { echo "FAIL: Calculate showed no file selector"; exit 1; }
xdotool windowfocus --sync "$selector"
xdotool key --clearmodifiers ctrl+l
xdotool type --delay 20 "$work/rose.png"
xdotool key Return

# The preview pane lies below the picture in the centre: its lower half
# whatever size the window opened at.
eval "$(xdotool getwindowgeometry --shell "$main")"
for _ in $(seq 30); do
  sleep 1
  xdotool mousemove --window "$main" 150 $((HEIGHT * 3 / 4)) click 1
  xdotool key ctrl+a ctrl+c
  xclip -o -selection clipboard > "$work/copied" 2>/dev/null || continue
  # The copy may leave off the final line break.
  if cmp -s "$work/copied" "$work/expected" || cmp -s <(cat "$work/copied"; echo) "$work/expected"; then
    echo "the pane's copy equals the converter's text ($(wc -c < "$work/expected") bytes)"
    exit 0
  fi
done
echo "FAIL: the copied text never equalled the converter's"
head -c 300 "$work/copied"; echo
exit 1
