#!/usr/bin/env bash
# End to end on the home scene: the very first start opens the sign-in calendar after 1 s and
# a later start does not; a damaged quest record is logged and redrawn without an error. The
# claim itself (day 1 with the mouse and the keyboard, the store holding it, the next start
# the same day showing it claimed) runs on the shipped scene in the game tests.
# Usage: daily_sign_in_test.sh path/to/emberfrost path/to/game_tests
set -uo pipefail
exe="$1"
tests="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

value() { sqlite3 "$1/progress.db" "SELECT value FROM entries WHERE key = '$2'"; }
seed() {  # seed DIR KEY TYPE VALUE: type 1 int, 3 text
  local literal="$4"
  [ "$3" = 3 ] && literal="'$4'"
  sqlite3 "$1/progress.db" "INSERT OR REPLACE INTO entries(key, type, value) VALUES('$2', $3, $literal)"
}

# 0.6 s into the first start: not yet.
"$exe" --headless --scene Home --frames 40 --data-dir "$work/early" 2>"$work/early.log" || fail "early run exited $?"
grep -q "Home screen: started" "$work/early.log" || fail "the home screen did not start"
grep -q "the sign-in calendar opens" "$work/early.log" && fail "the calendar opened before 1 s"

# 1.5 s into the first start: open, with day 1 to claim.
"$exe" --headless --scene Home --frames 90 --data-dir "$work/first" 2>"$work/first.log" || fail "first run exited $?"
grep -q "the sign-in calendar opens" "$work/first.log" || fail "the calendar did not open after 1 s"
[ "$(value "$work/first" FirstGame)" = "1" ] || fail "FirstGame was not set"
[ -n "$(value "$work/first" lastQuest)" ] || fail "the day's quests were not drawn"
grep -E '^\[error\]' "$work/first.log" && fail "the first start logged errors"

# The next start: no calendar by itself.
"$exe" --headless --scene Home --frames 90 --data-dir "$work/first" 2>"$work/second.log" || fail "second run exited $?"
grep -q "the sign-in calendar opens" "$work/second.log" && fail "the calendar opened again by itself"

# A damaged quest record: logged, new quests drawn, nothing paid.
seed "$work/first" lastQuest 3 "not a date"
seed "$work/first" nhanQuestE 1 99
"$exe" --headless --scene Home --frames 10 --data-dir "$work/first" 2>"$work/damaged.log" || fail "damaged run exited $?"
grep -q "Saved date 'lastQuest'" "$work/damaged.log" || fail "the bad quest date was not reported"
grep -q "Daily quests: drew" "$work/damaged.log" || fail "no new quests after a bad record"
[ "$(value "$work/first" nhanQuestE)" -le 10 ] || fail "the easy quest kind is still $(value "$work/first" nhanQuestE)"
[ "$(value "$work/first" Gold)" = "0.0" ] || [ -z "$(value "$work/first" Gold)" ] || fail "gold changed: $(value "$work/first" Gold)"
grep -E '^\[error\]' "$work/damaged.log" && fail "the damaged record logged errors"

# The claim on the shipped scene, with the mouse and the keyboard.
"$tests" --gtest_filter='ShippedDaily.*' >"$work/claim.log" 2>&1 || { fail "the claim flow failed"; tail -n 30 "$work/claim.log"; }

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "daily sign-in: all checks passed"
