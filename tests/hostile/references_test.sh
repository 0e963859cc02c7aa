#!/usr/bin/env bash
# SVG drawings that name another file or an address in disguise (character
# and entity references, CSS escapes, upper case, a DOCTYPE's identifiers):
# the reference filter must see through each and refuse the drawing (exit 1,
# one line), and strace must show no file of those named opened and no
# socket made, by the program or by the process that renders the drawing.
#   references_test.sh CONVERTER
set -uo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# LeakSanitizer cannot stop the program's threads to look for leaks while
# strace holds it: leaks are looked for by the other tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed+1)); }
convert -size 8x8 xc:black "$work/secret.png"
printf 'rect { fill: red }' > "$work/secret.css"
file="$work/secret.png" css="$work/secret.css"
head='<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="30">'
n=0
# One drawing a line: what follows the head, up to </svg>.
while IFS= read -r body; do
  case "$body" in ''|'#'*) continue ;; esac
  n=$((n+1))
  body=${body//@FILE@/$file}
  body=${body//@CSS@/$css}
  case "$body" in '<?xml'*|'<!DOCTYPE'*) svg="${body%%<svg*}$head${body#*<svg>}" ;; *) svg="$head$body</svg>" ;; esac
  printf '%s' "$svg" > "$work/ref$n.svg"
  strace -f -qq -e trace=open,openat,socket,connect -o "$work/trace" "$cli" -q "$work/ref$n.svg" > "$work/out" 2> "$work/err" < /dev/null
  status=$?
  what="drawing $n ($body)"
  # The first wall: the reference is seen through its disguise and the
  # drawing refused, in one line.
  [ $status -eq 1 ] || { fail "$what: exit $status, expected 1"; continue; }
  [ "$(wc -l < "$work/err")" -eq 1 ] && grep -qE ': the SVG drawing cannot be converted: it' "$work/err" ||
    { fail "$what: not refused in one line: $(cat "$work/err")"; continue; }
  if grep -E 'secret\.(png|css)' "$work/trace" | grep -v "ref$n.svg" > "$work/reached"; [ -s "$work/reached" ]; then
    fail "$what: opened $(head -1 "$work/reached")"; continue
  fi
  if grep -E '(socket|connect)\(' "$work/trace" > "$work/reached"; [ -s "$work/reached" ]; then
    fail "$what: $(head -1 "$work/reached")"; continue
  fi
  passed=$((passed+1))
done <<'EOF_DRAWINGS'
# Plain references, which the filter refuses.
<image href="file://@FILE@" width="9" height="9"/>
<image xlink:href="@FILE@" width="9" height="9"/>
<rect width="9" height="9" style="fill:url(file://@FILE@)"/>
<style>@import url(file://@CSS@);</style><rect width="9" height="9"/>
<image href="http://127.0.0.1:9/x.png" width="9" height="9"/>
# Character references in attribute values.
<image href="&#102;ile://@FILE@" width="9" height="9"/>
<image href="&#x66;&#x69;&#x6c;&#x65;://@FILE@" width="9" height="9"/>
<rect width="9" height="9" fill="&#117;rl(file://@FILE@)"/>
<image xlink:h&#114;ef="@FILE@" width="9" height="9"/>
# CSS escapes and case.
<style>rect { fill: u\72 l(file://@FILE@) }</style><rect width="9" height="9"/>
<style>rect { fill: \75 rl(file://@FILE@) }</style><rect width="9" height="9"/>
<style>rect { fill: URL(file://@FILE@) }</style><rect width="9" height="9"/>
<style>@IMPORT "file://@CSS@";</style><rect width="9" height="9"/>
<style>@\69mport "file://@CSS@";</style><rect width="9" height="9"/>
<style>@font-face { font-family: x; src: URL(file://@FILE@) } text { font-family: x }</style><text y="9">a</text>
<rect width="9" height="9" style="fill: Url( 'file://@FILE@' )"/>
<style>/* */@import/**/"file://@CSS@";</style><rect width="9" height="9"/>
# Entities.
<!DOCTYPE svg [<!ENTITY f "file://@FILE@">]><svg><image href="&f;" width="9" height="9"/></svg>
<!DOCTYPE svg [<!ENTITY u "url(file://@FILE@)">]><svg><rect width="9" height="9" fill="&u;"/></svg>
<!DOCTYPE svg [<!ENTITY i "<image href='file://@FILE@' width='9' height='9'/>">]><svg>&i;</svg>
<!DOCTYPE svg [<!ENTITY % p SYSTEM "file://@CSS@"> %p;]><svg><rect width="9" height="9"/></svg>
<!DOCTYPE svg PUBLIC "-//x//y" "file://@CSS@"><svg><rect width="9" height="9"/></svg>
<!DOCTYPE svg SYSTEM "file://@CSS@"><svg><rect width="9" height="9"/></svg>
<?xml-stylesheet href="file://@CSS@"?><svg><rect width="9" height="9"/></svg>
# Other elements that load.
<use href="file://@FILE@#x"/>
<filter id="f"><feImage href="file://@FILE@"/></filter><rect width="9" height="9" filter="url(#f)"/>
<xi:include xmlns:xi="http://www.w3.org/2001/XInclude" href="file://@CSS@" parse="text"/>
<image href=" file://@FILE@" width="9" height="9"/>
<image href="FILE://@FILE@" width="9" height="9"/>
<image href="data:image/png;base64,AAAA" xlink:href="file://@FILE@" width="9" height="9"/>
EOF_DRAWINGS
# What names nothing outside the drawing is drawn, however it is written.
while IFS= read -r body; do
  case "$body" in ''|'#'*) continue ;; esac
  n=$((n+1))
  case "$body" in '<?xml'*|'<!DOCTYPE'*) svg="${body%%<svg*}$head${body#*<svg>}" ;; *) svg="$head$body</svg>" ;; esac
  printf '%s' "$svg" > "$work/ref$n.svg"
  "$cli" -q "$work/ref$n.svg" > "$work/out" 2> "$work/err" < /dev/null
  status=$?
  if [ $status -eq 0 ] && [ ! -s "$work/err" ]; then passed=$((passed+1)); else fail "drawing $n ($body): exit $status: $(cat "$work/err")"; fi
done <<'EOF_DRAWINGS'
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd"><svg><rect width="9" height="9"/></svg>
<linearGradient id="g"/><rect width="9" height="9" fill="&#117;rl(#g)" style="stroke: U\52 L( '#g' )"/>
<a href="https://example.org/"><rect width="9" height="9"/></a>
<image href="data:image/png;base64,iVBORw0KGgo=" width="9" height="9"/><use xlink:href="&#35;r"/><rect id="r" width="3" height="3"/>
<!DOCTYPE svg [<!ENTITY w "9">]><svg><rect width="&w;" height="&w;"/></svg>
EOF_DRAWINGS
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
