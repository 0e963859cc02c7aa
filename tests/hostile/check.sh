#!/usr/bin/env bash
# Hostile and extreme images: the converter must answer each file of
# cases.txt as the table says, and never crash or hang.
#   check.sh CONVERTER [DIR]     make the files (into DIR, else a temporary
#                                folder) and check every row of cases.txt
#   check.sh CONVERTER --any DIR answer every file in DIR with exit 0 and
#                                text (and at most one line, a note), or
#                                exit 1 and one line (for sets of files
#                                made elsewhere)
set -uo pipefail
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed+1)); }
trim() { sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$1"; }

# Runs the converter on FILE with the given options; sets status, and leaves
# the text in $work/out and standard error in $work/err.
run() {
  local file=$1; shift
  timeout 300 /usr/bin/time -f '%e %M' -o "$work/usage" "$cli" "$@" "$file" > "$work/out" 2> "$work/err" < /dev/null
  status=$?
  # GNU time reports a command that ended by a signal as it reports one
  # that exited, so the status comes from the shell's view of it.
  read -r seconds kilobytes < <(tail -n 1 "$work/usage")
}

# Checks the last run against an outcome: ok, or error with a message pattern.
judge() {
  local what=$1 file=$2 outcome=$3 pattern=${4:-}
  # Whatever the file, the answer comes within 20 s and 1.5 GiB (the
  # decoders' processes included).
  # The sanitizers' own memory and time (shadow memory, quarantine, checks
  # on every access) are not the program's: the bounds hold for the build
  # people run, and the sanitizer build is held to the answers alone.
  if [ -z "${MURGLE_SANITIZED:-}" ]; then
    awk -v s="${seconds:-0}" 'BEGIN { exit !(s <= 20) }' || { fail "$what: took $seconds s"; return 1; }
    [ "${kilobytes:-0}" -le 1572864 ] || { fail "$what: took $kilobytes KiB"; return 1; }
  fi
  case $status in
    124) fail "$what: still running after 300 s"; return 1 ;;
    0|1) ;;
    *) fail "$what: exit status $status: $(head -c 2000 "$work/err")"; return 1 ;;
  esac
  if [ "$outcome" = ok ] || [ "$outcome" = note ]; then
    [ $status -eq 0 ] || { fail "$what: exit $status, expected 0: $(cat "$work/err")"; return 1; }
    [ "$(tail -c 5 "$work/out")" = "<br/>" ] || { fail "$what: the text does not end a row"; return 1; }
    if [ "$outcome" = ok ]; then
      [ -s "$work/err" ] && { fail "$what: standard error not empty: $(head -c 2000 "$work/err")"; return 1; }
      return 0
    fi
  else
    [ $status -eq 1 ] || { fail "$what: exit $status, expected 1"; return 1; }
    [ -s "$work/out" ] && { fail "$what: wrote text although it failed"; return 1; }
  fi
  [ "$(wc -l < "$work/err")" -eq 1 ] || { fail "$what: not one line on standard error: $(head -c 2000 "$work/err")"; return 1; }
  grep -qE -- "^murgleimg-cli: $(sed 's/[][\.*^$+?(){}|/]/\\&/g' <<<"$file"): ${pattern}" "$work/err" ||
    { fail "$what: message does not match /$pattern/: $(cat "$work/err")"; return 1; }
}

if [ "${2:-}" = --any ]; then
  for file in "$3"/*; do
    [ -f "$file" ] || continue
    run "$file"
    if [ $status -ne 0 ]; then judge "$file" "$file" error '.+'
    elif [ -s "$work/err" ]; then judge "$file" "$file" note '.+'
    else judge "$file" "$file" ok; fi && passed=$((passed+1))
  done
  echo "$passed passed, $failed failed"
  [ $failed -eq 0 ]
  exit
fi

corpus=${2:-$work/corpus}
python3 "$here/make_corpus.py" "$corpus" || { echo "FAIL: cannot make the files"; exit 1; }

declare -A pattern=(
  [damaged]='the image data is damaged'
  [limit]='the image is [0-9]+ x [0-9]+ pixels, more than the limit of [0-9]+ pixels \(raise it with --max-pixels\)$'
  [cap]='the image is [0-9]+ x [0-9]+ pixels, more than the [0-9]+ pixels this program can load$'
  [empty]='empty file, not an image$'
  [not-image]='not an image in a format this program reads$'
  [svg]='the SVG drawing cannot be (converted|rendered): '
  [any]='.+'
  [svg-or-time]='(the SVG drawing cannot be (converted|rendered): |the SVG renderer took longer than [0-9]+ s$)'
  [jpeg-ends]='the JPEG ends early: its last rows are grey$'
  [decoder]="the (SVG renderer|WebP decoder|AVIF decoder|HEIF decoder|JPEG XL decoder|toolkit's image reader) (failed|needed more than [0-9]+ [GM]iB|took longer than [0-9]+ s)$"
)

while IFS='|' read -r name options expected; do
  case "$name" in ''|'#'*) continue ;; esac
  name=$(trim "$name"); options=$(trim "$options"); expected=$(trim "$expected")
  file="$corpus/$name"
  read -r outcome detail <<<"$expected"
  what="$name${options:+ $options}"
  # A file the corpus never made would be refused as missing, which an
  # error row could take for the answer it wants.
  [ -f "$file" ] || { fail "$what: $file was never made"; continue; }
  # shellcheck disable=SC2086
  run "$file" $options
  case $outcome in
    ok) judge "$what" "$file" ok ;;
    same)
      judge "$what" "$file" ok && {
        cp "$work/out" "$work/this"
        # shellcheck disable=SC2086
        run "$corpus/$detail" $options
        cmp -s "$work/this" "$work/out" || { fail "$what: the text differs from that of $detail"; false; }
      } ;;
    bounded)
      # Work that ends within the limits on a fast machine and reaches them
      # on a slow one: either answer, each whole.
      [ -n "${pattern[$detail]:-}" ] || { fail "$what: unknown message class '$detail'"; continue; }
      if [ $status -eq 0 ]; then judge "$what" "$file" ok
      else judge "$what" "$file" error "${pattern[$detail]}"; fi ;;
    error|note)
      [ -n "${pattern[$detail]:-}" ] || { fail "$what: unknown message class '$detail'"; continue; }
      judge "$what" "$file" "$outcome" "${pattern[$detail]}" ;;
    *) fail "$what: unknown outcome '$expected'"; false ;;
  esac && passed=$((passed+1))
done < "$here/cases.txt"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
