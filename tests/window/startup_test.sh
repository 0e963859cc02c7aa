#!/usr/bin/env bash
# Starts the window program from a copy placed where no engine directory is
# near (it must show the "Message" box and end once the box is dismissed),
# then with one two levels up (it must show its main window).
set -u
program=$1
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run under xvfb-run)"; exit 1; }

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/a/b"
cp "$program" "$work/a/b/murgleimg"
fail=0

"$work/a/b/murgleimg" >"$work/log" 2>&1 &
pid=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Message$' | head -1)
if [ -z "$box" ]; then
  echo "FAIL: no \"Message\" box without an engine directory"; fail=1
else
  if xdotool search --onlyvisible --name 'Murgle-Image Creator' >/dev/null 2>&1; then
    echo "FAIL: the main window opened although the engine directory is missing"; fail=1
  fi
  # Without a window manager the box gets the keyboard only when told to.
  xdotool windowfocus --sync "$box"
  xdotool key Return
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program went on after the box was dismissed"; fail=1
    kill "$pid"; wait "$pid" 2>/dev/null
  else
    wait "$pid"; status=$?
    [ "$status" -ne 0 ] || { echo "FAIL: ended with status 0 without its engine directory"; fail=1; }
  fi
fi

mkdir "$work/xulrunner"
"$work/a/b/murgleimg" >"$work/log" 2>&1 &
pid=$!
if ! timeout 20 xdotool search --sync --onlyvisible --name '^Murgle-Image Creator v2\.0$' >/dev/null; then
  echo "FAIL: no main window with the engine directory two levels up"; fail=1
fi
if xdotool search --onlyvisible --name '^Message$' >/dev/null 2>&1; then
  echo "FAIL: a \"Message\" box although the engine directory exists"; fail=1
fi

[ "$fail" -eq 0 ] && echo "start-up checks passed"
exit "$fail"
