#!/usr/bin/env bash
# Monkey play: every level of the build list, 10,000 frames of seeded random input (moves,
# jumps, swaps, pause, back and menu keys, clicks on any button, the exit flow). The run must
# end cleanly without an error line (under the sanitizer build: without a report), and the
# save store must pass its integrity check and open again afterwards.
# Usage: monkey_test.sh path/to/emberfrost [FRAMES] [NAME_PREFIX]
# With a prefix only the levels whose names start with it play; none is a failure.
set -uo pipefail
exe="$1"
frames="${2:-10000}"
prefix="${3:-}"
assets="$(dirname "$exe")/assets"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

levels="$(grep -o '"[A-Za-z0-9]*"' "$assets/scenes/build.json" | tr -d '"' | grep "^$prefix" || true)"
seed=1
played=0
for level in $levels; do
  [ -f "$assets/levels/$level.tmj" ] || continue
  data="$work/$level"
  output="$("$exe" --level "$level" --monkey --frames "$frames" --seed "$seed" --data-dir "$data" 2>"$work/$level.log")"
  status=$?
  [ "$status" -eq 0 ] || fail "$level (seed $seed): exited $status: $(tail -n 5 "$work/$level.log")"
  grep -q "^monkey frames=$frames " <<<"$output" || fail "$level (seed $seed): did not play all frames: $output"
  if grep -q '^\[error\]' "$work/$level.log"; then
    fail "$level (seed $seed): $(grep '^\[error\]' "$work/$level.log" | sort | uniq -c | head -n 5)"
  fi
  [ "$(sqlite3 "$data/progress.db" 'PRAGMA integrity_check')" = "ok" ] || fail "$level: the store is damaged"
  "$exe" --headless --level "$level" --frames 2 --data-dir "$data" >/dev/null 2>&1 || fail "$level: the store does not open again"
  echo "$level: $output"
  seed=$((seed + 1))
  played=$((played + 1))
done
[ "$played" -gt 0 ] || fail "no level named ${prefix}* in the build list"
[ "$failures" -eq 0 ] && echo "monkey: ok ($played levels)"
exit $((failures > 0))
