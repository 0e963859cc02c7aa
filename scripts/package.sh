#!/usr/bin/env bash
# Builds the Debian package in build/ (murgleimg_VERSION_ARCH.deb), and on
# request installs it and tries both programs from /usr/bin:
#   scripts/package.sh                 build the package only
#   scripts/package.sh --install       install it on this machine with apt-get
#   scripts/package.sh --fresh DIR     install it on a fresh Debian 12 made
#                                      in DIR with debootstrap (made once,
#                                      then reused), and try it there
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-} root=${2:-}
case $mode in
  "" | --install) ;;
  --fresh) [ -n "$root" ] || { echo "usage: $0 --fresh DIR" >&2; exit 2; } ;;
  *) echo "usage: $0 [--install | --fresh DIR]" >&2; exit 2 ;;
esac

scripts/install-deps.sh
scripts/build.sh murgleimg murgleimg-cli murgle_dist
rm -f build/murgleimg_*.deb
(cd build && cpack -G DEB)
deb=$(ls "$PWD"/build/murgleimg_*.deb)
dpkg-deb --field "$deb" Package Version Depends Recommends

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Both programs from /usr/bin as a user starts them: the converter on the
# sample picture, the window until it shows (under a virtual X server).
try_installed() {
  local run=("$@")
  "${run[@]}" murgleimg-cli --version
  "${run[@]}" sh -c 'for p in murgleimg murgleimg-cli; do command -v $p; done'
  "${run[@]}" sh -c 'murgleimg-cli /tmp/murgle-sample.png | head -c 80; echo'
  "${run[@]}" sh -c '
    xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "
      murgleimg & pid=\$!
      if xdotool search --sync --onlyvisible --name \"Murgle-Image Creator\" >/dev/null; then
        echo \"the window came up: \$(xdotool search --onlyvisible --name \"Murgle-Image Creator\" getwindowname)\"
      fi
      kill \$pid; wait \$pid 2>/dev/null; true"'
}

case $mode in
  --install)
    cp assets/sample.png /tmp/murgle-sample.png
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "$deb"
    try_installed env
    rm -f /tmp/murgle-sample.png
    ;;
  --fresh)
    if [ ! -x "$root/usr/bin/apt-get" ]; then
      $SUDO debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
    fi
    $SUDO cp /etc/resolv.conf "$root/etc/resolv.conf"
    $SUDO cp "$deb" "$root/tmp/"
    $SUDO cp assets/sample.png "$root/tmp/murgle-sample.png"
    # The browser engine of the preview wants /proc and shared memory.
    $SUDO mount -t proc proc "$root/proc"
    $SUDO mount -t tmpfs shm "$root/dev/shm"
    # Lazily: helpers the window's session started may still be ending.
    trap '$SUDO umount --lazy "$root/dev/shm" "$root/proc"' EXIT
    in_root=($SUDO chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
             DEBIAN_FRONTEND=noninteractive)
    "${in_root[@]}" apt-get update -qq
    # Only what the package pulls in, as apt-get installs it for a user;
    # the X server and xdotool are there to try the window.
    "${in_root[@]}" sh -c "cd /tmp && apt-get install -y ./$(basename "$deb")"
    "${in_root[@]}" apt-get install -y -qq --no-install-recommends xvfb xauth xdotool
    try_installed "${in_root[@]}"
    ;;
esac
