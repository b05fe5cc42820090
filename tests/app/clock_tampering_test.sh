#!/usr/bin/env bash
# End to end on the home scene with the device clock set back a day after a claim: the save
# holds a sign-in claim dated tomorrow. The calendar opens (first start) with nothing to
# claim, no gold is paid and the saved claim stays as it was; the next real day pays again
# (checked by the game tests on a virtual clock).
# Usage: clock_tampering_test.sh path/to/emberfrost
source "$(dirname "$0")/lib.sh" "$@"

# A first run makes the save; then its sign-in claim is moved to tomorrow.
"$exe" --headless --scene Home --frames 10 --data-dir "$work/save" 2>"$work/make.log" || fail "the first run exited $?"
tomorrow="$(date -d tomorrow '+%F %H:%M:%S')"
seed "$work/save" currentDay 1 1
seed "$work/save" dayGetAwardTimesDay 3 "$tomorrow"
seed "$work/save" Gold 2 50.0
sqlite3 "$work/save/progress.db" "DELETE FROM entries WHERE key = 'FirstGame'"  # the calendar opens by itself

assets="$work/assets"
cp -r "$(dirname "$exe")/assets" "$assets"
# The script ends on a press that must find nothing to press; its closing 'expect win' is
# never reached since the home scene has nothing to win.
cat >"$assets/levels/Home.solution" <<'SCRIPT'
timeout 5
wait real 1.5               # the calendar is open by now
timeout 1
click Claim                 # tomorrow's claim is already taken: nothing opens today
expect win stars 0
SCRIPT
output="$("$exe" --headless --scene Home --solve --assets "$assets" --data-dir "$work/save" 2>"$work/claim.log")"
grep -q "the sign-in calendar opens" "$work/claim.log" || fail "the calendar did not open"
grep -q "sign-in claim of day" "$work/claim.log" && fail "a day was claimed with the clock set back"
grep -q "^no win: line 4 (click Claim): timed out" <<<"$output" || fail "a claim button was usable: $output"
[ "$(value "$work/save" currentDay)" = "1" ] || fail "currentDay is '$(value "$work/save" currentDay)', expected 1"
[ "$(value "$work/save" Gold)" = "50.0" ] || fail "gold is '$(value "$work/save" Gold)', expected 50.0"
[ "$(value "$work/save" dayGetAwardTimesDay)" = "$tomorrow" ] || fail "the claim date moved to '$(value "$work/save" dayGetAwardTimesDay)'"
grep -E '^\[error\]' "$work/claim.log" && fail "the run logged errors"

finish "clock tampering"
