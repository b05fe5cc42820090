#!/usr/bin/env bash
# Plays every shipped level's solution headless and checks that it wins with the stars the
# solution expects. Usage: level_solutions_test.sh path/to/emberfrost path/to/assets
set -uo pipefail
exe="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
count=0
for map in "$assets"/levels/*.tmj; do
  [ -e "$map" ] || continue
  name="$(basename "$map" .tmj)"
  solution="$assets/levels/$name.solution"
  if [ ! -f "$solution" ]; then
    echo "FAIL: $name has no solution"
    failures=$((failures + 1))
    continue
  fi
  count=$((count + 1))
  expected="$(grep -oE 'expect win stars [0-3]' "$solution" | grep -oE '[0-3]$')"
  output="$("$exe" --headless --level "$name" --solve --data-dir "$work/$name" 2>/dev/null)"
  status=$?
  if [ "$status" -ne 0 ] || ! grep -q "^win stars=$expected " <<<"$output"; then
    echo "FAIL: $name: exit $status: $output"
    failures=$((failures + 1))
  else
    echo "ok    $name: $output"
  fi
done
echo "$count levels played, $failures failed"
[ "$failures" -eq 0 ]
