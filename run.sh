#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program: the window when a
# display is there, otherwise the converter on the bundled sample image.
set -euo pipefail
cd "$(dirname "$0")"
# Set-up messages go to standard error, so that standard output carries
# only the converted text when there is no display.
scripts/install-deps.sh >&2
scripts/build.sh >&2
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/murgleimg ]; then
  exec build/murgleimg "$@"
fi
exec build/murgleimg-cli assets/sample.png
