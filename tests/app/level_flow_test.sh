#!/usr/bin/env bash
# End to end through the level's pages: Forest1 is won by its solution, "Next" on the victory
# page (clicked with the mouse, or chosen with the arrow keys and Enter) goes through the
# loading screen into Forest2, and the save store holds the first-win payout. A level that is
# only on its way (Forest2) is stood in for by a copy of Forest1.
# Usage: level_flow_test.sh path/to/emberfrost
source "$(dirname "$0")/lib.sh" "$@"

# run NAME PAGE-COMMANDS: Forest1's solution followed by the page commands, in its own store.
run() {
  local name="$1" commands="$2"
  local assets="$work/$name/assets" data="$work/$name/data"
  mkdir -p "$work/$name"
  cp -r "$(dirname "$exe")/assets" "$assets"
  if [ ! -f "$assets/levels/Forest2.tmj" ]; then
    cp "$assets/levels/Forest1.tmj" "$assets/levels/Forest2.tmj"
    sed -i 's/"Forest1"/"Forest1", "Forest2"/' "$assets/scenes/build.json"
  fi
  grep -q '"Forest2"' "$assets/scenes/build.json" || fail "$name: Forest2 is not in the build list"
  printf '%s\n' "$commands" >>"$assets/levels/Forest1.solution"

  local output status
  output="$("$exe" --headless --level Forest1 --solve --assets "$assets" --data-dir "$data" 2>"$work/$name/log")"
  status=$?
  [ "$status" -eq 0 ] || fail "$name: exited $status: $output ($(tail -n 3 "$work/$name/log"))"
  grep -q "^win stars=3 " <<<"$output" || fail "$name: no win: $output"
  grep -q "SceneChanges: leaving for Forest2" "$work/$name/log" || fail "$name: Next did not leave for Forest2"
  grep -E '^\[error\]' "$work/$name/log" && fail "$name: the run logged errors"

  check() { [ "$(value "$data" "$1")" = "$2" ] || fail "$name: $1 is '$(value "$data" "$1")', expected '$2'"; }
  check CurrentScene Forest2
  check CurrentLevel 2
  check Forest1 3
  check LevelUnlock 1
  check Gold 60.0          # three stars at 20 gold each on a first win
  check lives.count 4      # full, the first-win stamina capped, one spent on Next
  check WinCount 1
}

run mouse "wait page VicPage
click Next
wait scene LoadingScreen
wait scene Forest2"

# The victory page puts the focus on Next: the first arrow shows it, Enter takes it.
run keyboard "wait page VicPage
key Down
key Enter
wait scene LoadingScreen
wait scene Forest2"

finish "level flow"
