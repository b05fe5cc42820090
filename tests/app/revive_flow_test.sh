#!/usr/bin/env bash
# End to end through a death: the fire character walks into Forest1's pool, the revive page
# opens, a video (the host answers at once headless) brings it back where it last stood, both
# reach their doors, and Next lands in Forest2 with the first-win payout and stamina stored.
# Usage: revive_flow_test.sh path/to/emberfrost
source "$(dirname "$0")/lib.sh" "$@"

assets="$work/assets"
data="$work/data"
cp -r "$(dirname "$exe")/assets" "$assets"
cat >"$assets/levels/Forest1.solution" <<'SCRIPT'
control fire
hold right until x>8.2
right                       # no jump: into the pool
wait page RevivePage
stop
click Watch video
wait real 1.5               # control comes back a second after the revive
right
wait until x>9
jump
wait until x>20.8
stop
wait 0.5
control ice
right
wait until x>8.4
jump
wait until x>14.8
hold right until won
expect win stars 3
wait page VicPage
click Next
wait scene LoadingScreen
wait scene Forest2
SCRIPT

output="$("$exe" --headless --level Forest1 --solve --assets "$assets" --data-dir "$data" 2>"$work/log")"
status=$?
[ "$status" -eq 0 ] || fail "exited $status: $output ($(tail -n 3 "$work/log"))"
grep -q "^win stars=3 " <<<"$output" || fail "no win: $output"
grep -q "rewarded video at 101 completed" "$work/log" || fail "no rewarded video was watched"
grep -q "GameManager: revive video watched" "$work/log" || fail "the video did not revive"
grep -E '^\[error\]' "$work/log" && fail "the run logged errors"

check() { [ "$(value "$data" "$1")" = "$2" ] || fail "$1 is '$(value "$data" "$1")', expected '$2'"; }
check PlayerDies 1
check CurrentScene Forest2
check Forest1 3
check LevelUnlock 1
check Gold 60.0          # the video revive costs no gold; three stars pay 20 each
check lives.count 4      # full, one spent on Next

finish "revive flow"
