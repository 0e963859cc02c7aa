#!/usr/bin/env bash
# Loads the installed bash completion for murgleimg-cli as bash-completion
# would and completes command lines with it.
#   completion_test.sh COMPLETION_FILE DIR_WITH_MURGLEIMG_CLI
set -uo pipefail
completion=$1
export PATH="$2:$PATH"
source /usr/share/bash-completion/bash_completion
source "$completion"
# compopt only works inside a completion started by the shell itself.
compopt() { :; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir pictures
touch face.png photo.JPG scan.tiff notes.txt

# Completes LINE (the cursor at its end) and prints the candidates sorted,
# space-separated.
complete_line() {
  local line=$1
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _murgleimg_cli murgleimg-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
# line typed | candidates expected
while IFS='|' read -r line expected; do
  [[ -z $line || $line == \#* ]] && continue
  line=${line%"${line##*[! ]}"}; line=${line%.}   # a final "." marks a trailing space
  got=$(complete_line "$line")
  if [[ $got != "$expected" ]]; then
    echo "FAIL: '$line' completes to '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
done <<'CASES'
murgleimg-cli --fi          |--fill=
murgleimg-cli --no-          |--no-border --no-orient --no-speed
murgleimg-cli --ver         |--version
murgleimg-cli --fill  .     |comma dot minus nbsp
murgleimg-cli --fill n      |nbsp
murgleimg-cli --fill=m      |minus
murgleimg-cli --tint 3      |30 31 32 33 34 35
murgleimg-cli --width 1     |100 110 120 130 140 150 160 170 180
murgleimg-cli --height=9    |90
murgleimg-cli --split  .    |
murgleimg-cli  .            |face.png photo.JPG pictures scan.tiff
murgleimg-cli --blur f      |face.png
murgleimg-cli -o  .         |face.png notes.txt photo.JPG pictures scan.tiff
murgleimg-cli --preview=n   |notes.txt
CASES

# Every option the program lists in its help is offered after a lone dash.
offered=" $(complete_line 'murgleimg-cli -') "
for option in $(murgleimg-cli --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  [[ $offered == *" $option "* || $offered == *" $option= "* ]] ||
    { echo "FAIL: $option is not offered after '-'"; failures=$((failures + 1)); }
done

[ $failures -eq 0 ] && echo "completion: all cases pass"
exit $((failures > 0))
