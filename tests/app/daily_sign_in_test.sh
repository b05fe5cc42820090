#!/usr/bin/env bash
# End to end on the home scene: the very first start opens the sign-in calendar after 1 s and
# a later start does not; the player claims day 1 with the mouse (and, on another first
# start, with the keyboard), the store holds the claim and the 50 gold, and a second start
# the same day shows the day claimed and pays nothing. A damaged quest record is logged and
# redrawn without an error.
# Usage: daily_sign_in_test.sh path/to/emberfrost [path/to/game_tests]
set -uo pipefail
exe="$1"
tests="${2:-}"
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

# Claims played in the binary from a copy of the assets with a script for the home scene.
assets="$work/assets"
cp -r "$(dirname "$exe")/assets" "$assets"
# Each script ends on a press that must find nothing to press (the run then stops with the
# line that timed out); the closing 'expect win', which every script needs, is never reached
# since the home scene has nothing to win.
play() {  # play DATA LOG: runs Home with the script on stdin
  { cat; echo "expect win stars 0"; } >"$assets/levels/Home.solution"
  "$exe" --headless --scene Home --solve --assets "$assets" --data-dir "$1" 2>"$2"
}
today="$(date +%F)"   # the calendar keeps local dates

# A first start: the calendar opens by itself; day 1 is claimed with the mouse.
output="$(play "$work/claim" "$work/claim.log" <<'SCRIPT'
timeout 5
click Claim                 # waits for the calendar: its buttons are hidden until it opens
wait real 0.3
timeout 1
click Claim                 # day 1 is taken and day 2 locked: nothing left to press
SCRIPT
)"
grep -q "the sign-in calendar opens" "$work/claim.log" || fail "the calendar did not open by itself for the claim"
grep -q "sign-in claim of day 0" "$work/claim.log" || fail "day 1 was not claimed: $output"
grep -q "^no win: line 5 (click Claim): timed out" <<<"$output" || fail "a claim button was still usable after the claim: $output"
[ "$(value "$work/claim" currentDay)" = "1" ] || fail "currentDay is '$(value "$work/claim" currentDay)', expected 1"
[ "$(value "$work/claim" Gold)" = "50.0" ] || fail "gold is '$(value "$work/claim" Gold)', expected 50.0"
case "$(value "$work/claim" dayGetAwardTimesDay)" in
  "$today "*) ;;
  *) fail "dayGetAwardTimesDay is '$(value "$work/claim" dayGetAwardTimesDay)', expected today ($today)" ;;
esac
grep -E '^\[error\]' "$work/claim.log" && fail "the claim logged errors"

# The second start the same day: opened from its button, day 1 shows claimed, nothing pays.
output="$(play "$work/claim" "$work/again.log" <<'SCRIPT'
timeout 5
wait real 1.5
click Sign-in
wait real 0.3
timeout 1
click Claim                 # the only claim button shown is tomorrow's, and it is locked
SCRIPT
)"
[ "$(grep -c "the sign-in calendar opens" "$work/again.log")" = "1" ] || fail "the calendar did not open once, from its button"
grep -q "^no win: line 6 (click Claim): timed out" <<<"$output" || fail "a claim was open again the same day: $output"
output="$(play "$work/claim" "$work/double.log" <<'SCRIPT'
click Sign-in
wait real 0.3
timeout 1
click Double                # doubling an old claim pays nothing either
SCRIPT
)"
grep -q "^no win: line 4 (click Double): timed out" <<<"$output" || fail "the doubling was open the same day: $output"
[ "$(value "$work/claim" currentDay)" = "1" ] || fail "currentDay moved to '$(value "$work/claim" currentDay)'"
[ "$(value "$work/claim" Gold)" = "50.0" ] || fail "the second start paid: gold is '$(value "$work/claim" Gold)'"
grep -E '^\[error\]' "$work/again.log" "$work/double.log" && fail "the second start logged errors"

# Another first start: the keyboard claims the open day.
output="$(play "$work/keys" "$work/keys.log" <<'SCRIPT'
timeout 5
wait real 1.3               # the calendar is open
key Down                    # shows the focus, on the open day's claim
key Enter
wait real 0.3
timeout 1
click Claim                 # taken
SCRIPT
)"
grep -q "^no win: line 7 (click Claim): timed out" <<<"$output" || fail "the keyboard claim run: $output ($(tail -n 3 "$work/keys.log"))"
[ "$(value "$work/keys" currentDay)" = "1" ] || fail "the keyboard did not claim: currentDay is '$(value "$work/keys" currentDay)'"
[ "$(value "$work/keys" Gold)" = "50.0" ] || fail "the keyboard claim paid '$(value "$work/keys" Gold)'"

# The claim flow against the shipped scene on a virtual clock, when the game tests are given.
if [ -n "$tests" ]; then
  "$tests" --gtest_filter='ShippedDaily.*' >"$work/shipped.log" 2>&1 || { fail "the shipped daily tests failed"; tail -n 30 "$work/shipped.log"; }
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "daily sign-in: all checks passed"
