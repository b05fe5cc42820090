#!/usr/bin/env bash
# End-to-end checks of the headless runner: repeatable logs, exit codes and one-line errors,
# a save store held by another instance, and a damaged save store.
# Usage: headless_runner_test.sh path/to/emberfrost
source "$(dirname "$0")/lib.sh" "$@"
trap 'kill "${holder:-}" 2>/dev/null; rm -rf "$work"' EXIT

# Same seed, same log; another seed, another log.
"$exe" --headless --scene Sandbox --frames 300 --seed 7 --data-dir "$work/a" 2>"$work/run1" || fail "run 1 exit $?"
"$exe" --headless --scene Sandbox --frames 300 --seed 7 --data-dir "$work/b" 2>"$work/run2" || fail "run 2 exit $?"
"$exe" --headless --scene Sandbox --frames 300 --seed 8 --data-dir "$work/c" 2>"$work/run3" || fail "run 3 exit $?"
[ -s "$work/run1" ] || fail "the sandbox logged nothing"
cmp -s "$work/run1" "$work/run2" || fail "same seed gave different logs"
cmp -s "$work/run1" "$work/run3" && fail "different seeds gave the same log"

# The demo scenes run clean: no warnings or errors in ten seconds of play.
for demo in PhysicsDemo RenderDemo WidgetsDemo; do
  "$exe" --headless --scene "$demo" --frames 600 --data-dir "$work/demo" 2>"$work/demo.log" || fail "$demo exited $?"
  grep -E '^\[(warning|error)\]' "$work/demo.log" && fail "$demo logged problems"
done

# Input played from a file and recorded replays to the same log.
printf '# right for a second, then left\n0 Horizontal 1\n60 Horizontal -1\n' >"$work/walk.input"
"$exe" --headless --scene Sandbox --frames 200 --input "$work/walk.input" --record "$work/walk.recorded" --data-dir "$work/e" 2>"$work/played" || fail "playing input: exit $?"
"$exe" --headless --scene Sandbox --frames 200 --input "$work/walk.recorded" --data-dir "$work/f" 2>"$work/replayed" || fail "replaying: exit $?"
cmp -s "$work/played" "$work/replayed" || fail "a recording did not replay to the same log"
"$exe" --headless --scene Sandbox --frames 200 --data-dir "$work/g" 2>"$work/still" || fail "run without input: exit $?"
cmp -s "$work/played" "$work/still" && fail "input made no difference to the log"

# Bad arguments and unknown scenes: exit 2 and exactly one line on stderr.
while IFS= read -r args; do
  # shellcheck disable=SC2086
  "$exe" $args --data-dir "$work/d" >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "'$args' exited $status, expected 2"
  lines=$(wc -l <"$work/err")
  [ "$lines" -eq 1 ] || fail "'$args' wrote $lines lines on stderr: $(cat "$work/err")"
done <<'CASES'
--headless --scene NoSuchScene --frames 5
--headless --frames many
--headless --frames -1
--headless
--no-such-flag
--headless --frames 5 --assets /no/such/folder
--headless --frames 5 --input /no/such/file
--headless --frames 5 --level Mars1
--headless --frames 5 --level Forest1 --scene Sandbox
CASES

# A store held by a running instance: a clear message and exit 2.
"$exe" --headless --scene Sandbox --frames 100000000 --data-dir "$work/held" 2>/dev/null &
holder=$!
for _ in $(seq 50); do [ -e "$work/held/progress.db" ] && break; sleep 0.1; done
sleep 0.3
"$exe" --headless --scene Sandbox --frames 5 --data-dir "$work/held" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "second instance exited $status, expected 2"
grep -q "in use" "$work/err" || fail "second instance said: $(cat "$work/err")"
kill "$holder"; wait "$holder" 2>/dev/null

# A damaged store is moved aside and the game starts.
mkdir -p "$work/bad" && head -c 4096 /dev/urandom >"$work/bad/progress.db"
"$exe" --headless --scene Sandbox --frames 5 --data-dir "$work/bad" 2>"$work/err" || fail "damaged store: exit $?"
ls "$work/bad" | grep -q "progress.db.corrupt-" || fail "damaged store was not moved aside"

finish "headless runner"
