#!/usr/bin/env bash
# End-to-end launches through the splash: a fresh data folder goes straight into Forest1, one
# with progress reaches Home after 6 s of virtual time; a broken saved date on the home screen
# is logged and the screen still starts.
# Usage: home_launch_test.sh path/to/emberfrost
source "$(dirname "$0")/lib.sh" "$@"


# A fresh install: the default launch is the splash, which sends a first-timer into Forest1.
"$exe" --headless --frames 30 --data-dir "$work/fresh" 2>"$work/fresh.log" || fail "fresh launch exited $?"
grep -q "Splash: first launch, straight into Forest1" "$work/fresh.log" || fail "the splash did not send a first launch to Forest1"
grep -q "Home screen: started" "$work/fresh.log" && fail "a first launch showed the home screen"
[ "$(value "$work/fresh" CurrentScene)" = "Forest1" ] || fail "CurrentScene is '$(value "$work/fresh" CurrentScene)', expected Forest1"

# With progress (the first level won): the splash holds for 6 s, then Home.
"$exe" --headless --scene WidgetsDemo --frames 1 --data-dir "$work/played" 2>/dev/null || fail "creating the store exited $?"
seed "$work/played" tutorial 1 2
"$exe" --headless --frames 350 --data-dir "$work/played" 2>"$work/early.log" || fail "5.8 s run exited $?"
grep -q "Home screen: started" "$work/early.log" && fail "Home came before 6 s"
"$exe" --headless --frames 380 --data-dir "$work/played" 2>"$work/home.log" || fail "6.3 s run exited $?"
grep -q "Home screen: started" "$work/home.log" || fail "Home did not come after 6 s"
grep -q "Splash: first launch" "$work/home.log" && fail "a returning player was sent to Forest1"
[ "$(value "$work/played" FirstGame)" = "1" ] || fail "FirstGame was not set by the first home screen"
[ -n "$(value "$work/played" lastDay)" ] || fail "the daily bonus did not store its first check"
grep -E '^\[(warning|error)\]' "$work/home.log" && fail "the road home logged problems"

# A damaged saved date: logged, read as the smallest date, and the home screen still starts.
seed "$work/played" dayGetAwardTimesDay 3 "13/45/2026 99:99"
seed "$work/played" lastDay 3 "not a date"
"$exe" --headless --scene Home --frames 5 --data-dir "$work/played" 2>"$work/damaged.log" || fail "damaged dates: exit $?"
grep -q "Saved date 'dayGetAwardTimesDay'" "$work/damaged.log" || fail "the bad sign-in date was not reported"
grep -q "Home screen: started" "$work/damaged.log" || fail "the home screen did not start with bad dates"

finish "home launch"
