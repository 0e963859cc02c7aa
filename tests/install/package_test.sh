#!/usr/bin/env bash
# Builds the Debian package from the build tree into a scratch directory and
# checks it without installing it: its control fields, its dependencies as
# dpkg-shlibdeps computed them, its files, and the programs it carries.
#   package_test.sh BUILD_DIR VERSION APP_ID
set -uo pipefail
build=$(cd "$1" && pwd) version=$2 app_id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/out/murgleimg_*.deb 2>/dev/null)
[ "$(basename "$deb")" = "murgleimg_${version}_$(dpkg --print-architecture).deb" ] || { echo "FAIL: package file '$deb'"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = murgleimg ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
# Versioned dependencies on the libraries the programs link: only
# dpkg-shlibdeps writes them so.
depends=$(field Depends)
for library in libc6 libstdc++6 libwxbase3.2-1 libwxgtk3.2-1 libwxgtk-webview3.2-1; do
  [[ ", $depends" == *", $library (>= "* ]] || fail "Depends lacks a versioned $library: $depends"
done
[ "$(field Recommends)" = fonts-freefont-ttf ] || fail "Recommends: $(field Recommends)"

contents=$(dpkg-deb --contents "$deb" | awk '{ print $6, $7, $8 }' | sed 's/ *$//')
for path in ./usr/bin/murgleimg-cli "./usr/bin/murgleimg -> ../lib/murgleimg/murgleimg" \
  ./usr/lib/murgleimg/murgleimg ./usr/lib/murgleimg/xulrunner/ \
  ./usr/lib/murgleimg/murgleimg-webp.so ./usr/lib/murgleimg/murgleimg-svg.so ./usr/lib/murgleimg/murgleimg-jxl.so ./usr/lib/murgleimg/murgleimg-toolkit.so \
  ./usr/lib/murgleimg/murgleimg-font.so ./usr/lib/murgleimg/murgleimg-unicode.so ./usr/share/doc/murgleimg/copyright \
  "./usr/share/applications/$app_id.desktop" "./usr/share/metainfo/$app_id.metainfo.xml" \
  ./usr/share/icons/hicolor/scalable/apps/murgleimg.svg ./usr/share/icons/hicolor/48x48/apps/murgleimg.png \
  ./usr/share/man/man1/murgleimg.1.gz ./usr/share/man/man1/murgleimg-cli.1.gz \
  ./usr/share/bash-completion/completions/murgleimg-cli; do
  grep -qxF -- "$path" <<<"$contents" || fail "the package lacks $path"
done
# Nothing outside /usr, and no test or benchmark program.
bad=$(grep -vE '^\./(usr/.*)?$' <<<"$contents")
[ -z "$bad" ] || fail "files outside /usr: $bad"
bad=$(grep -E '_tests|_bench|raise_in_fsync' <<<"$contents")
[ -z "$bad" ] || fail "test programs packaged: $bad"

# The converter in the package runs and converts as the built one does.
dpkg-deb --extract "$deb" "$work/root"
[ "$("$work/root/usr/bin/murgleimg-cli" --version)" = "murgleimg-cli $version" ] || fail "packaged --version"
sample=$(dirname "$0")/../../assets/sample.png
cmp -s <("$work/root/usr/bin/murgleimg-cli" "$sample") <("$build/murgleimg-cli" "$sample") ||
  fail "the packaged converter's text differs from the built one's"

[ $failures -eq 0 ] && echo "package: all checks pass ($(basename "$deb"), Depends: $depends)"
exit $((failures > 0))
