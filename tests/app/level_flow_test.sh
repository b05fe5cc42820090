#!/usr/bin/env bash
# End to end through the level's pages: Forest1 is won by its solution, "Next" on the victory
# page goes through the loading screen into Forest2, and the save store holds the first-win
# payout. A level that is only on its way (Forest2) is stood in for by a copy of Forest1.
# Usage: level_flow_test.sh path/to/emberfrost
set -uo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

assets="$work/assets"
cp -r "$(dirname "$exe")/assets" "$assets"
if [ ! -f "$assets/levels/Forest2.tmj" ]; then
  cp "$assets/levels/Forest1.tmj" "$assets/levels/Forest2.tmj"
  sed -i 's/"Forest1"/"Forest1", "Forest2"/' "$assets/scenes/build.json"
fi
grep -q '"Forest2"' "$assets/scenes/build.json" || fail "Forest2 is not in the build list"
cat >>"$assets/levels/Forest1.solution" <<'SCRIPT'
wait page VicPage
click Next
wait scene LoadingScreen
wait scene Forest2
SCRIPT

output="$("$exe" --headless --level Forest1 --solve --assets "$assets" --data-dir "$work/data" 2>"$work/log")"
status=$?
[ "$status" -eq 0 ] || fail "the run exited $status: $output ($(tail -n 3 "$work/log"))"
grep -q "^win stars=3 " <<<"$output" || fail "no win: $output"
grep -q "SceneChanges: leaving for Forest2" "$work/log" || fail "Next did not leave for Forest2"
grep -E '^\[error\]' "$work/log" && fail "the run logged errors"

value() { sqlite3 "$work/data/progress.db" "select value from entries where key = '$1'"; }
check() { [ "$(value "$1")" = "$2" ] || fail "$1 is '$(value "$1")', expected '$2'"; }
check CurrentScene Forest2
check CurrentLevel 2
check Forest1 3
check LevelUnlock 1
check Gold 60.0          # three stars at 20 gold each on a first win
check lives.count 4      # full, the first-win stamina capped, one spent on Next
check WinCount 1

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "level flow: all checks passed"
