#!/usr/bin/env bash
# End to end through the shop and a pet: on Home the player buys a fire pet for gold with the
# mouse, carries it from the pet page with the keyboard, and starts Forest1 from the map. In
# the level the fire character walks into the pool: no revive page, its pet brings it back,
# the level is still won, and the store shows the gold paid and the pet spent.
# Usage: shop_pets_test.sh path/to/emberfrost
set -uo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

assets="$work/assets"
data="$work/data"
cp -r "$(dirname "$exe")/assets" "$assets"

value() { sqlite3 "$data/progress.db" "select value from entries where key = '$1'"; }
check() { [ "$(value "$1")" = "$2" ] || fail "$1 is '$(value "$1")', expected '$2'"; }
seed() {  # seed KEY TYPE VALUE: type 1 int, 2 float
  sqlite3 "$data/progress.db" "INSERT OR REPLACE INTO entries(key, type, value) VALUES('$1', $2, $3)"
}

# A player with 80.5 gold, no pets in stock and none carried.
"$exe" --headless --scene WidgetsDemo --frames 1 --lang zh --data-dir "$data" 2>/dev/null || fail "creating the store exited $?"
seed Gold 2 80.5
seed PetF 1 0
seed PetI 1 0
seed HasPetF 1 0
seed FirstGame 1 1   # Home seen before: the sign-in calendar does not open by itself

cat >"$assets/levels/Home.solution" <<'SCRIPT'
click Shop
wait page ShopPage
click Buy fire pet          # 80.5 gold: one fire pet for 50
wait real 0.3
click Buy fire pet          # 30.5 gold: refused
wait real 0.3
click Close
wait page HomePage
click Pets
wait page PetshopPage
wait real 0.3
key Down                    # shows the focus, on the page's first button
key Enter                   # carry the fire pet
wait real 0.3
click Close
wait page HomePage
click Level 1
wait page ReadyPage
click Play
wait scene Forest1
control fire
hold right until x>8.2
right                       # no jump: into the pool
wait 0.4
stop
wait 3.5                    # the pet brings it back; control returns a second later
right
wait until x>9
jump
wait until x>20.8
stop
wait 0.5
control ice
hold right until won
expect win stars 3
wait page VicPage
SCRIPT

output="$("$exe" --headless --scene Home --solve --assets "$assets" --data-dir "$data" 2>"$work/log")"
status=$?
[ "$status" -eq 0 ] || fail "exited $status: $output ($(tail -n 3 "$work/log"))"
grep -q "^win stars=3 " <<<"$output" || fail "no win: $output"
grep -q "Toast: 成功获得一个火精灵" "$work/log" || fail "no toast for the pet bought"
grep -q "Toast: 金币不足" "$work/log" || fail "no toast for the purchase refused"
grep -q "Hoi sinh" "$work/log" || fail "nobody was revived"
grep -E '^\[error\]' "$work/log" && fail "the run logged errors"

check PetF 0                # bought one, carried it
check HasPetF 0             # spent on the revive
check PlayerDies 0          # a pet's revive is no death
check Forest1 3
# 80.5 - 50 for the pet, + 60 for three stars (the second purchase was refused)
check Gold 90.5

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "shop and pets: all checks passed"
