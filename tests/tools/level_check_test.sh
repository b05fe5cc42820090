#!/usr/bin/env bash
# End-to-end checks of level_check: shipped-style maps pass; a map that cannot be finished or
# shown whole fails with a line naming the map and the reason; bad arguments exit 2.
# Usage: level_check_test.sh path/to/level_check path/to/assets
set -uo pipefail
exe="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/levels"
cp -r "$assets/prefabs" "$assets/anim" "$work/"

# A 30 x 4 map: ground, the given objects.
map() {
  local objects="$1"
  local data
  data="$(printf '0,%.0s' $(seq 90))$(printf '1,%.0s' $(seq 29))1"
  cat <<JSON
{"width": 30, "height": 4, "tilewidth": 32, "tileheight": 32, "properties": [{"name": "title", "type": "string", "value": "T"}],
 "layers": [{"type": "tilelayer", "name": "Ground", "data": [$data],
             "properties": [{"name": "solid", "type": "bool", "value": true}]},
            {"type": "objectgroup", "name": "Things", "objects": [$objects]}]}
JSON
}
fire='{"id": 1, "type": "FireCharacter", "point": true, "x": 64, "y": 90}'
ice='{"id": 2, "type": "IceCharacter", "point": true, "x": 96, "y": 90}'
doors='{"id": 3, "type": "FireDoor", "point": true, "x": 600, "y": 90}, {"id": 4, "type": "IceDoor", "point": true, "x": 700, "y": 90}'
bounds='{"id": 5, "type": "LevelBounds", "point": true, "x": 0, "y": 0, "properties": [{"name": "right", "type": "float", "value": 30}, {"name": "top", "type": "float", "value": 4}]}'
shared='{"id": 6, "type": "SharedDoor", "point": true, "x": 600, "y": 90}'

map "$fire, $ice, $doors, $bounds" >"$work/levels/Good.tmj"
map "$fire, $ice, $shared, $bounds" >"$work/levels/Shared.tmj"
"$exe" "$work" >"$work/out" || fail "good maps failed: $(cat "$work/out")"
grep -q "^ok    levels/Good.tmj" "$work/out" || fail "Good.tmj not passed: $(cat "$work/out")"
grep -q "^ok    levels/Shared.tmj" "$work/out" || fail "Shared.tmj not passed: $(cat "$work/out")"

while IFS='|' read -r name objects reason; do
  rm -f "$work"/levels/*.tmj
  map "$objects" >"$work/levels/$name.tmj"
  "$exe" "$work" >"$work/out"
  status=$?
  [ "$status" -eq 1 ] || fail "$name: exit $status, expected 1"
  grep -q "^FAIL  levels/$name.tmj: .*$reason" "$work/out" || fail "$name: expected '$reason' in: $(cat "$work/out")"
done <<CASES
NoIce|$fire, $doors, $bounds|exactly one FireCharacter and one IceCharacter
TwoFire|$fire, {"id": 9, "type": "FireCharacter", "point": true, "x": 128, "y": 90}, $ice, $doors, $bounds|(has 2 and 1)
NoDoor|$fire, $ice, {"id": 3, "type": "FireDoor", "point": true, "x": 600, "y": 90}, $bounds|no way to win
NoBounds|$fire, $ice, $doors|the camera is kept inside 0..24 x 0..12 but the map is 0..30 x 0..4
Typo|$fire, $ice, $doors, {"id": 7, "type": "FireCharacter", "point": true, "x": 1, "y": 1, "properties": [{"name": "jumpFroce", "type": "float", "value": 1}]}|property 'jumpFroce'
CASES

"$exe" >/dev/null 2>&1
[ $? -eq 2 ] || fail "no argument: expected exit 2"
"$exe" "$work/missing" >/dev/null 2>&1
[ $? -eq 2 ] || fail "missing folder: expected exit 2"

[ "$failures" -eq 0 ] && echo "level_check: all checks passed"
[ "$failures" -eq 0 ]
