#!/usr/bin/env bash
# End-to-end checks of --contact-sheet: one PNG whose grid holds a thumbnail for every level
# map in the build list, written headless without touching the saved progress; bad
# arguments and an unwritable file are refused with exit 2 and a line saying why.
# Usage: contact_sheet_test.sh path/to/emberfrost path/to/assets
set -uo pipefail
exe="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() { env -u DISPLAY -u WAYLAND_DISPLAY "$exe" "$@"; }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }

# The levels of the build list: the scenes with a map.
levels=0
for scene in $(grep -oE '"[A-Za-z0-9]+"' "$assets/scenes/build.json" | tr -d '"'); do
  [ -f "$assets/levels/$scene.tmj" ] && levels=$((levels + 1))
done
[ "$levels" -gt 0 ] || fail "no level maps in the build list"
columns=$((levels < 5 ? levels : 5))
rows=$(((levels + 4) / 5))
expected="$((columns * 320 + (columns + 1) * 8))x$((rows * 180 + (rows + 1) * 8))"

# Saved progress from an earlier run stays byte for byte as it was.
run --headless --scene Sandbox --frames 2 --data-dir "$work/data" >/dev/null 2>&1 || fail "seeding the store: exit $?"
before="$(cat "$work"/data/* 2>/dev/null | md5sum)"
run --contact-sheet "$work/sheet.png" --data-dir "$work/data" >/dev/null 2>"$work/err" || fail "sheet: exit $? ($(tail -3 "$work/err"))"
[ "$(od -An -c -j1 -N3 "$work/sheet.png" | tr -d ' ')" = "PNG" ] || fail "sheet: no PNG written"
[ "$(png_size "$work/sheet.png")" = "$expected" ] || fail "sheet: size $(png_size "$work/sheet.png"), expected $expected for $levels levels"
grep -q "Contact sheet: $levels levels" "$work/err" || fail "sheet: no summary line for $levels levels"
[ "$(cat "$work"/data/* 2>/dev/null | md5sum)" = "$before" ] || fail "the saved progress changed"

while IFS='|' read -r args reason; do
  # shellcheck disable=SC2086
  run $args >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "'$args' exited $status, expected 2"
  tail -1 "$work/err" | grep -q -- "$reason" || fail "'$args': expected '$reason' in: $(tail -3 "$work/err")"
done <<CASES
--contact-sheet $work/x.png --level Forest1|drop --solve, --level and --scene
--contact-sheet $work/x.png --screenshot $work/y.png@3|excludes
--contact-sheet $work/no/such/folder/x.png|no folder $work/no/such/folder
CASES
[ -e "$work/x.png" ] && fail "a refused sheet still wrote a file"

[ "$failures" -eq 0 ] && echo "contact sheet: all checks passed"
[ "$failures" -eq 0 ]
