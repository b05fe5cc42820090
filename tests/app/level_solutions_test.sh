#!/usr/bin/env bash
# Plays every shipped level's solutions headless and checks that each wins with the stars it
# expects. NAME.solution is the level's main solution; NAME.2.solution (and further numbers)
# are other ways through, e.g. one that wins with fewer stars. The game reads only
# levels/NAME.solution, so the others play from a mirror of the asset folder that links
# everything but puts that solution in its place.
# Usage: level_solutions_test.sh path/to/emberfrost path/to/assets [NAME_PREFIX]
# With a prefix only the maps whose names start with it play (CTest runs one group per biome
# side by side); a prefix no map has is a failure, so a group never passes empty.
set -uo pipefail
exe="$1"
assets="$(cd "$2" && pwd)"
prefix="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
count=0

# play NAME SOLUTION ASSETS: one run, one line of output.
play() {
  local name="$1" solution="$2" root="$3" label
  label="$(basename "$solution" .solution)"
  count=$((count + 1))
  expected="$(grep -oE 'expect win stars [0-3]' "$solution" | grep -oE '[0-3]$')"
  output="$("$exe" --headless --level "$name" --solve --assets "$root" --data-dir "$work/data/$label" 2>/dev/null)"
  status=$?
  if [ -z "$expected" ] || [ "$status" -ne 0 ] || ! grep -q "^win stars=$expected " <<<"$output"; then
    echo "FAIL: $label: exit $status: $output"
    failures=$((failures + 1))
  else
    echo "ok    $label: $output"
  fi
}

# mirror SOLUTION: an asset folder like the shipped one whose NAME.solution is SOLUTION.
mirror() {
  local solution="$1" name="$2" root="$work/mirror"
  rm -rf "$root"
  mkdir -p "$root/levels"
  for entry in "$assets"/*; do
    [ "$(basename "$entry")" = levels ] || ln -s "$entry" "$root/$(basename "$entry")"
  done
  for entry in "$assets"/levels/*; do ln -s "$entry" "$root/levels/$(basename "$entry")"; done
  rm "$root/levels/$name.solution"
  ln -s "$solution" "$root/levels/$name.solution"
  echo "$root"
}

for map in "$assets"/levels/"$prefix"*.tmj; do
  [ -e "$map" ] || continue
  name="$(basename "$map" .tmj)"
  solution="$assets/levels/$name.solution"
  if [ ! -f "$solution" ]; then
    echo "FAIL: $name has no solution"
    failures=$((failures + 1))
    continue
  fi
  play "$name" "$solution" "$assets"
  for other in "$assets/levels/$name".*.solution; do
    [ -e "$other" ] || continue
    play "$name" "$other" "$(mirror "$other" "$name")"
  done
done
if [ "$count" -eq 0 ] && [ "$failures" -eq 0 ]; then
  echo "FAIL: no level map named ${prefix}* in $assets/levels"
  failures=1
fi
echo "$count solutions played, $failures failed"
[ "$failures" -eq 0 ]
