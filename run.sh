#!/usr/bin/env bash
# Installs what is missing, builds the two programs, and runs one: the window
# when a display is there, otherwise the converter on the bundled sample
# image (or on the picture named). The tests and benchmarks are built by
# ./test.sh.
set -euo pipefail
cd "$(dirname "$0")"
# Set-up messages go to standard error, so that standard output carries
# only the converted text when there is no display.
scripts/install-deps.sh run >&2
scripts/build.sh murgleimg murgleimg-cli >&2
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/murgleimg ]; then
  exec build/murgleimg "$@"
fi

# The text alone reads as a heap of marks in a terminal; the picture shows
# in the preview document, in a browser with a font that has the marks.
picture=${1:-assets/sample.png}
preview="$PWD/build/$(basename "${picture%.*}")-preview.xhtml"
status=0
build/murgleimg-cli --preview "$preview" -- "$picture" || status=$?
if [ $status -eq 0 ]; then
  [ -t 1 ] && echo >&2
  cat >&2 <<MESSAGE
No display: $picture converted; the text is on standard output.
To see the picture, open the preview document
  $preview
in a web browser with a font that covers the combining marks U+0300..U+036F,
such as Debian's fonts-freefont-ttf (scripts/install-deps.sh installs it),
for instance: firefox-esr "$preview"
MESSAGE
fi
exit $status
