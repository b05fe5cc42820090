#!/usr/bin/env bash
# The whole road a returning player takes, end to end and through the UI input path only: a
# store with the first level passed; the splash; Home; the world map's level 2 button;
# ReadyPage; Play (one stamina, an interstitial asked for); the loading screen; Forest2 won by
# its solution; the victory page; then Next (on into Forest3) or Home. Afterwards the store
# holds what the road wrote: stamina, progress, level 2's stars and the gold paid for them.
# Usage: road_test.sh path/to/emberfrost
source "$(dirname "$0")/lib.sh" "$@"

# The first level passed the way a player passes it: Forest1 won by its solution, then Home
# from the victory page. Home has been seen before, so no sign-in calendar opens over the map.
assets="$work/assets"
cp -r "$(dirname "$exe")/assets" "$assets"
printf '%s\n' "wait page VicPage" "click Home" "wait scene Home" >>"$assets/levels/Forest1.solution"
played="$work/played"
output="$("$exe" --headless --level Forest1 --solve --assets "$assets" --data-dir "$played" 2>"$work/forest1.log")"
grep -q "^win stars=3 " <<<"$output" || fail "Forest1 was not won: $output"
seed "$played" FirstGame 1 1
gold_before="$(value "$played" Gold)"
lives_before="$(value "$played" lives.count)"
[ "$(value "$played" LevelUnlock)" = "1" ] || fail "the prepared store has LevelUnlock '$(value "$played" LevelUnlock)'"

# road NAME LEAVE-COMMANDS: the splash's script (the road to Forest2, its solution, then the
# victory page commands), run in a copy of the prepared store ($data, checked with `check`).
road() {
  name="$1"
  data="$work/$name"
  local leave="$2"
  cp -r "$played" "$data"
  {
    echo "wait scene Home"
    echo "click Level 2"
    echo "wait page ReadyPage"
    echo "click Play"
    echo "wait scene LoadingScreen"
    echo "wait scene Forest2"
    cat "$assets/levels/Forest2.solution"
    echo "wait page VicPage"
    printf '%s\n' "$leave"
  } >"$assets/levels/Splash.solution"
  local status
  output="$("$exe" --headless --scene Splash --solve --assets "$assets" --data-dir "$data" 2>"$work/$name.log")"
  status=$?
  [ "$status" -eq 0 ] || fail "$name: exited $status: $output ($(tail -n 3 "$work/$name.log"))"
  grep -q "^win stars=3 " <<<"$output" || fail "$name: Forest2 was not won: $output"
  grep -q "Ads: RequestAds ShowWaterFallInterstitialAd" "$work/$name.log" || fail "$name: Play asked for no interstitial"
  grep -q "SceneChanges: leaving for Forest2" "$work/$name.log" || fail "$name: Play did not leave for Forest2"
  # Full stamina before Play: the one Play spends starts the refill clock before the level.
  sed '/SceneChanges: leaving for Forest2/q' "$work/$name.log" | grep -q "Lives: full stamina at" ||
    fail "$name: Play spent no stamina"
  grep -E '^\[error\]' "$work/$name.log" && fail "$name: the run logged errors"
  grep -F "no listener found" "$work/$name.log" && fail "$name: a listener was removed twice"

  check() { [ "$(value "$data" "$1")" = "$2" ] || fail "$name: $1 is '$(value "$data" "$1")', expected '$2'"; }
  check Forest2 3
  check LevelUnlock 2
  check WinCount 2
  # Three stars at 20 gold each on a first win.
  check Gold "$(awk -v g="$gold_before" 'BEGIN { printf "%.1f", g + 60 }')"
}

# Play spends one stamina and the first win of Forest2 gives one back (capped at full); Next
# spends one more on Forest3.
road next "click Next
wait scene LoadingScreen
wait scene Forest3"
check CurrentScene Forest3
check CurrentLevel 3
check lives.count "$((lives_before - 1))"

road home "click Home
wait scene Home"
check CurrentScene Forest2
check CurrentLevel 2
check lives.count "$lives_before"

finish "road"
