#!/usr/bin/env bash
# The save store under faults: a data folder on a full disk (a file-size limit) and one that
# is read-only. Each time the game says once that progress cannot be saved, plays on to the
# win, exits non-zero (the run's progress was not saved), and what was saved before survives.
# Usage: save_faults_test.sh path/to/emberfrost
set -uo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
value() { sqlite3 "$1/progress.db" "SELECT value FROM entries WHERE key = '$2'"; }

# The solutions go on past the win onto the victory page, which stores stars and gold.
assets="$work/assets"
cp -r "$(dirname "$exe")/assets" "$assets"
for level in Forest1 Forest2; do
  printf '\nwait page VicPage\nwait real 0.5\n' >>"$assets/levels/$level.solution"
done
# In Chinese: the notice is looked for by its Chinese text.
play() { "$@" --headless --solve --lang zh --assets "$assets"; }

# Plays Forest2 on a data folder that already holds a won Forest1, under `$1` (a command
# prefix that breaks the folder), then checks the run and the folder.
check_fault() {
  local name="$1" data="$work/$1"
  shift
  mkdir -p "$data"
  play "$exe" --level Forest1 --data-dir "$data" >/dev/null 2>&1 || fail "$name: setup run failed"
  local stars
  stars="$(value "$data" Forest1)"
  [ "$stars" = "3" ] || fail "$name: setup did not store Forest1's stars ($stars)"
  cp "$data/progress.db" "$work/$name.before"

  local output status
  output="$(play "$@" "$exe" --level Forest2 --data-dir "$data" 2>"$work/$name.log")"
  status=$?
  grep -q "^win stars=3 " <<<"$output" || fail "$name: the game did not play on to the win: $output"
  [ "$status" -eq 1 ] || fail "$name: exit status $status, expected 1 (progress not saved)"
  local errors toasts
  errors="$(grep -c '^\[error\]' "$work/$name.log")"
  toasts="$(grep -c 'Toast: 无法保存进度' "$work/$name.log")"
  [ "$errors" -eq 1 ] || fail "$name: $errors error lines, expected one: $(grep '^\[error\]' "$work/$name.log")"
  [ "$toasts" -eq 1 ] || fail "$name: the cannot-save notice was shown $toasts times"

  [ "$(value "$data" Forest1)" = "3" ] || fail "$name: Forest1's stars were lost"
  [ "$(sqlite3 "$data/progress.db" 'PRAGMA integrity_check')" = "ok" ] || fail "$name: the store is damaged"
  # A later run on a healthy folder saves again.
  play "$exe" --level Forest2 --data-dir "$data" >/dev/null 2>&1 || fail "$name: the next run failed"
  [ "$(value "$data" Forest2)" = "3" ] || fail "$name: the next run did not save"
}

# A full disk: no file may grow past 16 KiB (too small for the store's journal).
limit_files() { (ulimit -f 16 && exec "$@"); }
check_fault full-disk limit_files

# A read-only folder, by a read-only bind mount in a private mount namespace.
read_only() {
  local data="$work/read-only"
  unshare -rm sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' sh "$data" "$@"
}
if unshare -rm true 2>/dev/null; then
  check_fault read-only read_only
else
  echo "note: no user namespaces here, the read-only folder case is not run"
fi

[ "$failures" -eq 0 ] && echo "save faults: ok"
exit $((failures > 0))
