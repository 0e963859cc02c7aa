#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
# Window tests need an X server; xvfb-run gives them a virtual one.
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2 "$@")
# The engine and converter tests once more, built with the sanitizers.
exec scripts/sanitize.sh "$@"
