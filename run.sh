#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program: the window when a
# display is there, otherwise the converter on the bundled sample image.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/murgleimg ]; then
  exec build/murgleimg "$@"
fi
exec build/murgleimg-cli assets/sample.png
