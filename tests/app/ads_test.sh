#!/usr/bin/env bash
# End-to-end checks of the ad system: the ads tour (the demo scene playing itself like a
# player) in every --ads mode, with what each mode must and must not grant, and a bad --ads
# value refused with exit 2 and one line on stderr. The tours run in Chinese, the texts they look for.
# Usage: ads_test.sh path/to/emberfrost
source "$(dirname "$0")/lib.sh" "$@"
count() { grep -c -F -- "$2" "$1"; }

tour() {  # mode (empty: the headless default), log file
  local mode_args=()
  [ -n "$1" ] && mode_args=(--ads "$1")
  "$exe" --headless --scene AdsTour --lang zh "${mode_args[@]}" --frames 3000 --data-dir "$work/data-${1:-default}" 2>"$2"
  local status=$?
  [ "$status" -eq 0 ] || fail "tour ${1:-default}: exit $status"
  grep -E '^\[(warning|error)\]' "$2" && fail "tour ${1:-default} logged problems"
}

# Fill: the first video is watched (one reward), the second closed early (none); the
# interstitial closes; the player leaves through the exit dialog before the last frame.
tour fill "$work/fill.log"
[ "$(count "$work/fill.log" "reward granted")" -eq 1 ] || fail "fill: expected one reward: $(grep -F 'reward' "$work/fill.log")"
grep -q -F "closed before the end: no reward" "$work/fill.log" || fail "fill: the early close was not seen"
grep -q -F "interstitial closed" "$work/fill.log" || fail "fill: the interstitial did not close"
grep -q -F "exit dialog: stays in the game" "$work/fill.log" || fail "fill: Esc did not cancel the exit dialog"
grep -q -F "the player leaves the game" "$work/fill.log" || fail "fill: the player did not leave"

# Fail: no reward, the player is told there is no video, and the interstitial's failure
# lets the screen carry on.
tour fail "$work/fail.log"
grep -q -F "reward granted" "$work/fail.log" && fail "fail: a reward was granted"
grep -q -F "toast '暂无广告资源'" "$work/fail.log" || fail "fail: no 'no ad' toast"
grep -q -F "interstitial closed" "$work/fail.log" || fail "fail: the interstitial's callback did not run"

# None: no host; videos are unavailable and quitting ends the app at once.
tour none "$work/none.log"
grep -q -F "reward granted" "$work/none.log" && fail "none: a reward was granted"
grep -q -F "no video now" "$work/none.log" || fail "none: the video was not reported unavailable"
grep -q -F "Ads: the app ends" "$work/none.log" || fail "none: quitting did not end the app"
grep -q -F "AdsTour: done" "$work/none.log" && fail "none: the run went on after the app ended"

# Headless default (instant): both videos count as watched at once.
tour "" "$work/instant.log"
grep -q -F "reward granted (2 in all)" "$work/instant.log" || fail "instant: expected two rewards: $(grep -F 'reward' "$work/instant.log")"

# The demo on its own runs clean.
"$exe" --headless --scene AdsDemo --frames 300 --ads fill --data-dir "$work/demo" 2>"$work/demo.log" || fail "AdsDemo exited $?"
grep -E '^\[(warning|error)\]' "$work/demo.log" && fail "AdsDemo logged problems"

# A bad mode: exit 2, one line.
"$exe" --headless --scene AdsDemo --frames 5 --ads sometimes --data-dir "$work/bad" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "--ads sometimes exited $status, expected 2"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "--ads sometimes wrote: $(cat "$work/err")"
grep -q "fill, fail, none or instant" "$work/err" || fail "--ads sometimes: $(cat "$work/err")"

finish "ads"
