#!/usr/bin/env bash
# End-to-end checks of --screenshot: a PNG of the chosen frame written with no display,
# and bad FILE[@FRAME] arguments refused with exit 2 and one line on stderr.
# Usage: screenshot_test.sh path/to/emberfrost
source "$(dirname "$0")/lib.sh" "$@"
run() { env -u DISPLAY -u WAYLAND_DISPLAY "$exe" "$@" --data-dir "$work/data"; }

# Width and height from the PNG header (bytes 16..23, big-endian).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
is_png() { [ "$(od -An -c -j1 -N3 "$1" | tr -d ' ')" = "PNG" ]; }

run --headless --scene Sandbox --frames 5 --screenshot "$work/last.png" >/dev/null 2>&1 || fail "last frame: exit $?"
is_png "$work/last.png" || fail "last frame: no PNG written"
[ "$(png_size "$work/last.png")" = "1280x720" ] || fail "last frame: size $(png_size "$work/last.png")"

# FILE@FRAME alone is enough: it implies headless and runs that many frames.
run --scene Sandbox --screenshot "$work/third.png@3" >/dev/null 2>"$work/err" || fail "frame 3: exit $? ($(cat "$work/err"))"
is_png "$work/third.png" || fail "frame 3: no PNG written"
grep -q "wrote frame 3" "$work/err" || fail "frame 3: $(cat "$work/err")"

while IFS= read -r args; do
  # shellcheck disable=SC2086
  run $args >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "'$args' exited $status, expected 2"
  lines=$(wc -l <"$work/err")
  [ "$lines" -eq 1 ] || fail "'$args' wrote $lines lines on stderr: $(cat "$work/err")"
done <<CASES
--scene Sandbox --screenshot $work/x.png
--scene Sandbox --screenshot $work/x.png@0
--scene Sandbox --screenshot $work/x.png@soon
--scene Sandbox --screenshot @4
--scene Sandbox --frames 5 --screenshot $work/x.png@9
CASES
[ -e "$work/x.png" ] && fail "a refused screenshot still wrote a file"

run --scene Sandbox --frames 2 --screenshot "$work/missing/dir/x.png" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "unwritable screenshot exited $status, expected 2"
grep -q "cannot write" "$work/err" || fail "unwritable screenshot said: $(cat "$work/err")"

finish "screenshots"
