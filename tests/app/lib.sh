# What the end-to-end scripts share: the binary under test ($exe), a scratch folder ($work)
# removed at exit, a failure counter, and reads and writes of a data folder's save store.
# Usage, first thing in a script: source "$(dirname "$0")/lib.sh" "$@"; last: finish "NAME".
set -uo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# value DIR KEY: the stored value of KEY in DIR's store (empty when absent).
value() { sqlite3 "$1/progress.db" "SELECT value FROM entries WHERE key = '$2'"; }
# seed DIR KEY TYPE VALUE: stores VALUE under KEY; type 1 int, 3 text.
seed() {
  local literal="$4"
  [ "$3" = 3 ] && literal="'$4'"
  sqlite3 "$1/progress.db" "INSERT OR REPLACE INTO entries(key, type, value) VALUES('$2', $3, $literal)"
}

# finish NAME: the exit status of the script, after one line that says how it went.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1: all checks passed"
  exit 0
}
