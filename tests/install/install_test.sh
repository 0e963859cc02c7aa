#!/usr/bin/env bash
# Installs the build tree into a scratch directory, as `cmake --install`
# would into /usr, and checks what a desktop and a shell find there with
# the tools they use: desktop-file-validate, appstreamcli, man, bash.
#   install_test.sh BUILD_DIR VERSION APP_ID
set -uo pipefail
build=$1 version=$2 app_id=$3
here=$(cd "$(dirname "$0")" && pwd)
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$dest.log" 2>&1 ||
  { cat "$dest.log"; rm -f "$dest.log"; echo "FAIL: cmake --install"; exit 1; }
rm -f "$dest.log"
usr=$dest/usr

# path | what it must be
while IFS='|' read -r path kind; do
  path=${path%% *}
  case $kind in
    program) [ -f "$usr/$path" ] && [ -x "$usr/$path" ] || fail "$path is not an executable file" ;;
    link) [ -L "$usr/$path" ] || fail "$path is not a link" ;;
    dir) [ -d "$usr/$path" ] || fail "$path is not a directory" ;;
    file) [ -f "$usr/$path" ] && [ -s "$usr/$path" ] || fail "$path is missing or empty" ;;
  esac
done <<TABLE
bin/murgleimg-cli                                   |program
bin/murgleimg                                       |link
lib/murgleimg/murgleimg                             |program
lib/murgleimg/xulrunner                             |dir
lib/murgleimg/murgleimg-webp.so                     |file
lib/murgleimg/murgleimg-avif.so                     |file
lib/murgleimg/murgleimg-heif.so                     |file
lib/murgleimg/murgleimg-svg.so                      |file
lib/murgleimg/murgleimg-jxl.so                      |file
lib/murgleimg/murgleimg-toolkit.so                  |file
lib/murgleimg/murgleimg-font.so                     |file
lib/murgleimg/murgleimg-unicode.so                  |file
share/doc/murgleimg/copyright                       |file
share/applications/$app_id.desktop                  |file
share/metainfo/$app_id.metainfo.xml                 |file
share/icons/hicolor/scalable/apps/murgleimg.svg     |file
share/man/man1/murgleimg.1.gz                       |file
share/man/man1/murgleimg-cli.1.gz                   |file
share/bash-completion/completions/murgleimg-cli     |file
TABLE

# The link in bin leads to the program, and the program finds its engine
# directory beside its real location.
target=$(cd "$usr/bin" && readlink -f murgleimg)
[ "$target" = "$usr/lib/murgleimg/murgleimg" ] || fail "bin/murgleimg leads to $target"
[ -d "$(dirname "$target")/xulrunner" ] || fail "no xulrunner directory beside $target"

[ "$("$usr/bin/murgleimg-cli" --version)" = "murgleimg-cli $version" ] ||
  fail "installed murgleimg-cli --version says '$("$usr/bin/murgleimg-cli" --version)', not $version"

# The installed converter reads a GIF through its toolkit module, found in
# the window's folder from bin/.
gif=$here/../fixtures/transparent.gif
[ "$("$usr/bin/murgleimg-cli" -q "$gif" 2>&1)" = "$("$build/murgleimg-cli" -q "$gif" 2>&1)" ] ||
  fail "installed murgleimg-cli reads a GIF differently: $("$usr/bin/murgleimg-cli" -q "$gif" 2>&1 | head -c 300)"
# And its font model and site count through theirs, found the same way.
sample=$here/../../assets/sample.png
for options in "--font FreeSerif" "--for x"; do
  # shellcheck disable=SC2086
  cmp -s <("$usr/bin/murgleimg-cli" -q $options "$sample" 2>&1) <("$build/murgleimg-cli" -q $options "$sample" 2>&1) ||
    fail "installed murgleimg-cli $options converts differently: $("$usr/bin/murgleimg-cli" -q $options "$sample" 2>&1 | head -c 300)"
done

# The desktop entry: valid, starting a program that is installed, with an
# icon that exists at every size installed.
desktop=$usr/share/applications/$app_id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "murgleimg %f" ] || fail "Exec=$exec_line"
[ -x "$usr/bin/${exec_line%% *}" ] || fail "Exec names ${exec_line%% *}, which is not installed"
grep -q '^MimeType=image/png;image/jpeg;' "$desktop" || fail "MimeType does not list PNG and JPEG first"
icon=$(sed -n 's/^Icon=//p' "$desktop")
pngs=$(find "$usr/share/icons/hicolor" -name "$icon.png" | wc -l)
[ "$pngs" -ge 6 ] || fail "only $pngs PNG sizes of icon $icon"
# Each PNG is as large as the folder it is in says.
for png in "$usr"/share/icons/hicolor/*x*/apps/"$icon".png; do
  folder=$(basename "$(dirname "$(dirname "$png")")")
  size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png")
  [ "$size" = "$folder" ] || fail "$png is $size"
done

# The metainfo: valid, naming the desktop entry, the version and a screenshot.
metainfo=$usr/share/metainfo/$app_id.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $app_id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo does not name release $version"
grep -q '<image>https://[^<]*\.png</image>' "$metainfo" || fail "metainfo has no screenshot"

# The manual pages render without a warning and carry the version.
for page in murgleimg murgleimg-cli; do
  file=$usr/share/man/man1/$page.1.gz
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
  zcat "$file" | sed -n 1p | grep -q "\"murgleimg $version\"" || fail "$page.1 does not carry version $version"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' EXAMPLES; do
    zgrep -q "^\.SH $section\$" "$file" || fail "$page.1 has no $section section"
  done
done
# Every option the converter knows is in its manual.
for option in $("$usr/bin/murgleimg-cli" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  zgrep -qF -- "${option//-/\\-}" "$usr/share/man/man1/murgleimg-cli.1.gz" || fail "murgleimg-cli.1 does not describe $option"
done

"$here/completion_test.sh" "$usr/share/bash-completion/completions/murgleimg-cli" "$usr/bin" ||
  fail "completion"

[ $failures -eq 0 ] && echo "install: all checks pass"
exit $((failures > 0))
