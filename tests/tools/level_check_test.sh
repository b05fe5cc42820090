#!/usr/bin/env bash
# End-to-end checks of level_check: shipped-style maps pass; a map that cannot be finished or
# shown whole, a gate mechanism with a broken link, a numbered level missing from the
# catalogue, or a picture that is not in the asset folder fails with a line naming the map,
# the object and the reason; bad arguments exit 2.
# Usage: level_check_test.sh path/to/level_check path/to/assets
set -uo pipefail
exe="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/levels"
cp -r "$assets/prefabs" "$assets/anim" "$assets/sprites" "$work/"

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
keys='{"id": 20, "type": "KeyFire", "point": true, "x": 300, "y": 90}, {"id": 21, "type": "KeyIce", "point": true, "x": 340, "y": 90}'
markers='{"id": 30, "name": "Gate Rest", "point": true, "x": 400, "y": 80}, {"id": 31, "name": "Gate Open", "point": true, "x": 400, "y": 30}'
gate='{"id": 32, "type": "Gate", "point": true, "x": 400, "y": 80}'
plate() { echo "{\"id\": 33, \"type\": \"PressurePlate\", \"point\": true, \"x\": 200, \"y\": 96, \"properties\": [$1]}"; }
link() { echo "{\"name\": \"controllerRope.$1\", \"type\": \"object\", \"value\": $2}"; }
good_plate="$(plate "$(link Rope 32), $(link pos1 30), $(link pos2 31)")"

mkdir -p "$work/text"
echo '{"levelsInfo": [{"levelID": 1, "coinBonus": 25, "coinStarReward": 20, "coinStarRewardReplay": 5, "coinRevive": 55}]}' \
  >"$work/text/ItemInfo.json"
map "$fire, $ice, $keys, $doors, $bounds" >"$work/levels/Good.tmj"
map "$fire, $ice, $keys, $shared, $bounds" >"$work/levels/Shared.tmj"
map "$fire, $ice, $keys, $doors, $bounds, $markers, $gate, $good_plate" >"$work/levels/Gated.tmj"
map "$fire, $ice, $keys, $doors, $bounds" >"$work/levels/Forest1.tmj"
"$exe" "$work" >"$work/out" || fail "good maps failed: $(cat "$work/out")"
for name in Good Shared Gated Forest1; do
  grep -q "^ok    levels/$name.tmj" "$work/out" || fail "$name.tmj not passed: $(cat "$work/out")"
done

while IFS='|' read -r name objects reason; do
  rm -f "$work"/levels/*.tmj
  map "$objects" >"$work/levels/$name.tmj"
  "$exe" "$work" >"$work/out"
  status=$?
  [ "$status" -eq 1 ] || fail "$name: exit $status, expected 1"
  grep -q "^FAIL  levels/$name.tmj: .*$reason" "$work/out" || fail "$name: expected '$reason' in: $(cat "$work/out")"
done <<CASES
NoIce|$fire, $keys, $doors, $bounds|exactly one FireCharacter and one IceCharacter
TwoFire|$fire, {"id": 9, "type": "FireCharacter", "point": true, "x": 128, "y": 90}, $ice, $keys, $doors, $bounds|(has 2 and 1)
NoDoor|$fire, $ice, $keys, {"id": 3, "type": "FireDoor", "point": true, "x": 600, "y": 90}, $bounds|no way to win
NoIceKey|$fire, $ice, {"id": 20, "type": "KeyFire", "point": true, "x": 300, "y": 90}, $doors, $bounds|missing the ice key
NoBounds|$fire, $ice, $keys, $doors|the camera is kept inside 0..24 x 0..12 but the map is 0..30 x 0..4
Typo|$fire, $ice, $keys, $doors, {"id": 7, "type": "FireCharacter", "point": true, "x": 1, "y": 1, "properties": [{"name": "jumpFroce", "type": "float", "value": 1}]}|property 'jumpFroce'
LoneGate|$fire, $ice, $keys, $doors, $bounds, $gate|object 32 (Gate): no plate, lever or light sensor moves this gate
MissingGate|$fire, $ice, $keys, $doors, $bounds, $markers, $(plate "$(link Rope 99), $(link pos1 30), $(link pos2 31)")|object 33 (PressurePlate): moves gate 99, which is not in the map
NotAGate|$fire, $ice, $keys, $doors, $bounds, $markers, $(plate "$(link Rope 20), $(link pos1 30), $(link pos2 31)")|moves object 20 (KeyFire), which is no Gate or Latch
NoMarker|$fire, $ice, $keys, $doors, $bounds, $markers, $gate, $(plate "$(link Rope 32), $(link pos1 30)")|object 33 (PressurePlate): has no pos2 marker
LeverAndPlate|$fire, $ice, $keys, $doors, $bounds, $markers, $gate, $good_plate, {"id": 34, "type": "Lever", "point": true, "x": 260, "y": 96, "properties": [$(link Rope 32), $(link pos1 30), $(link pos2 31)]}|object 32 (Gate): a lever and a plate or light sensor both move this gate
Forest9|$fire, $ice, $keys, $doors, $bounds|level 9 has no entry in text/ItemInfo.json
CASES

# A picture the level draws that is not drawn yet: here its biome's far layer.
rm -f "$work"/levels/*.tmj "$work/sprites/far_forest.svg"
map "$fire, $ice, $keys, $doors, $bounds" >"$work/levels/Forest1.tmj"
"$exe" "$work" >"$work/out"
[ $? -eq 1 ] || fail "missing picture: expected exit 1"
grep -q "^FAIL  levels/Forest1.tmj: draws the picture 'far_forest', which is not in sprites/" "$work/out" ||
  fail "missing picture not named: $(cat "$work/out")"

"$exe" >/dev/null 2>&1
[ $? -eq 2 ] || fail "no argument: expected exit 2"
"$exe" "$work/missing" >/dev/null 2>&1
[ $? -eq 2 ] || fail "missing folder: expected exit 2"

[ "$failures" -eq 0 ] && echo "level_check: all checks passed"
[ "$failures" -eq 0 ]
