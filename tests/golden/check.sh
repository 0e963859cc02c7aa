#!/usr/bin/env bash
# Golden files: converts every case of cases.txt with the converter and
# compares the text (and, where asked, the preview document) byte for byte.
#   check.sh CONVERTER           compare
#   check.sh CONVERTER --update  write the files anew; review the diff before committing
set -uo pipefail
cli=$1
update=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
while IFS='|' read -r name fixture options; do
  case "$name" in ''|'#'*) continue ;; esac
  name=${name//[[:space:]]/}; fixture=${fixture//[[:space:]]/}
  preview=no
  if [[ "$options" == *--preview* ]]; then preview=yes; options=${options//--preview/}; fi
  args=($options)
  [ $preview = yes ] && args+=(--preview "$work/$name.xhtml")
  "$cli" -q "${args[@]}" -o "$work/$name.txt" "$fixtures/$fixture" 2>"$work/$name.err"
  status=$?
  # A split error still writes the text; every other case must succeed.
  expected=0; [[ "$name" == *split-error* ]] && expected=3
  if [ "$update" = --update ]; then
    cp "$work/$name.txt" "$here/$name.txt"
    [ $preview = yes ] && cp "$work/$name.xhtml" "$here/$name.xhtml"
    echo "updated $name"
    continue
  fi
  ok=yes
  [ $status -eq $expected ] || { echo "FAIL $name: exit status $status, expected $expected"; cat "$work/$name.err"; ok=no; }
  cmp -s "$work/$name.txt" "$here/$name.txt" || { echo "FAIL $name: text differs from $name.txt"; ok=no; }
  if [ $preview = yes ]; then
    cmp -s "$work/$name.xhtml" "$here/$name.xhtml" || { echo "FAIL $name: preview differs from $name.xhtml"; ok=no; }
  fi
  if [ $ok = yes ]; then passed=$((passed+1)); else failed=$((failed+1)); fi
done < "$here/cases.txt"
[ "$update" = --update ] && exit 0
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
