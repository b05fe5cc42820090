#!/usr/bin/env bash
# Remote settings in the running game, against a loopback settings server: a run without
# --config-url never reaches the network and Home shows no snow; a run with it fetches the
# settings and keeps them in the store; the next start applies them (the snow shows on Home,
# reached through the splash as a returning player would). A malformed answer is logged and
# changes nothing already kept. A bad --channel is refused; a good one is remembered.
# Usage: remote_settings_test.sh path/to/emberfrost path/to/config_server
# (KEEP=DIR keeps the runs' files in DIR.)
set -uo pipefail
exe="$1"
server_exe="$2"
work="$(mktemp -d)"
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
  server_pid=""
}
trap 'stop_server; [ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
value() { sqlite3 "$1/progress.db" "SELECT value FROM entries WHERE key = '$2'"; }

# start_server BODY: serves BODY at /settings; sets url.
start_server() {
  stop_server
  printf '%s' "$1" >"$work/body.json"
  rm -f "$work/port" "$work/requests"
  touch "$work/requests"
  "$server_exe" "$work/body.json" "$work/port" "$work/requests" &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
  [ -s "$work/port" ] || { echo "FAIL: the settings server did not start"; exit 1; }
  url="http://127.0.0.1:$(cat "$work/port")/settings"
}

home() {  # home DATA_DIR SCREENSHOT [args...]: a launch through the splash, Home after 6 s
  local data="$1" shot="$2"
  shift 2
  "$exe" --headless --frames 420 --screenshot "$shot" --data-dir "$data" "$@"
}

start_server '{"apiInfor_android": "{\"snowFall\": true, \"versionCode\": 7}"}'

# A returning player (the first level won), so the splash leads to Home.
"$exe" --headless --scene WidgetsDemo --frames 1 --data-dir "$work/data" 2>/dev/null || fail "creating the store exited $?"
sqlite3 "$work/data/progress.db" "INSERT OR REPLACE INTO entries(key, type, value) VALUES('tutorial', 1, 2)"

# Offline: no request reaches the server, and Home has no snow. (The first visit to Home
# changes what later ones show, so the second is the picture to compare with.)
home "$work/data" "$work/first.png" 2>"$work/first.log" || fail "first offline run exited $?"
home "$work/data" "$work/plain.png" 2>"$work/offline.log" || fail "offline run exited $?"
grep -q "Home screen: started" "$work/offline.log" || fail "the launch did not reach Home"
[ -s "$work/requests" ] && fail "a run without --config-url asked the network: $(cat "$work/requests")"

# Online: the settings are fetched and kept for the next start.
home "$work/data" "$work/fetching.png" --config-url "$url" 2>"$work/online.log" || fail "online run exited $?"
grep -qx "/settings" "$work/requests" || fail "the game did not fetch its settings from $url"
value "$work/data" "RemoteConfig Values" | grep -q 'snowFall' || fail "the fetched settings were not kept in the store"

# The next start, offline again: the kept settings apply and the snow falls on Home.
: >"$work/requests"
home "$work/data" "$work/snow.png" 2>"$work/next.log" || fail "next run exited $?"
[ -s "$work/requests" ] && fail "the next offline run asked the network"
cmp -s "$work/plain.png" "$work/snow.png" && fail "Home looks the same with the fetched snowFall setting"
# The same settings give the same picture (the difference is the snow, not noise).
home "$work/data" "$work/snow2.png" 2>/dev/null || fail "repeat run exited $?"
cmp -s "$work/snow.png" "$work/snow2.png" || fail "two runs with the same settings drew different pictures"

# A malformed answer: logged, and what was kept stays.
kept="$(value "$work/data" "RemoteConfig Values")"
start_server '{"apiInfor_android": '
home "$work/data" "$work/bad.png" --config-url "$url" 2>"$work/bad.log" || fail "run with a bad answer exited $?"
grep -q "fetch from .* failed" "$work/bad.log" || fail "the malformed answer was not reported"
[ "$(value "$work/data" "RemoteConfig Values")" = "$kept" ] || fail "a malformed answer changed the kept settings"
cmp -s "$work/snow.png" "$work/bad.png" || fail "a malformed answer changed what Home shows"

# A bad --channel is refused with one clear line, and nothing is stored.
"$exe" --headless --scene Home --frames 1 --channel oppo --data-dir "$work/data" 2>"$work/channel.log"
[ $? -eq 2 ] || fail "--channel oppo did not exit 2"
grep -q -- "--channel expects" "$work/channel.log" || fail "--channel oppo gave no clear message"
[ -z "$(value "$work/data" StoreChannel)" ] || fail "a refused channel was stored"
"$exe" --headless --scene Home --frames 2 --channel VIVO --data-dir "$work/data" 2>/dev/null || fail "--channel VIVO exited $?"
[ "$(value "$work/data" StoreChannel)" = "VIVO" ] || fail "--channel VIVO was not stored"
"$exe" --headless --scene Home --frames 2 --data-dir "$work/data" 2>"$work/vivo.log" || fail "a run on the stored channel exited $?"
grep -q "reward slot .* at 10846 (open id '4417', limit 2)" "$work/vivo.log" || fail "the stored channel VIVO did not set up its slots"
sqlite3 "$work/data/progress.db" "UPDATE entries SET value = 'vivo?' WHERE key = 'StoreChannel'"
"$exe" --headless --scene Home --frames 2 --data-dir "$work/data" 2>"$work/badchannel.log" || fail "a damaged stored channel: exit $?"
grep -q "stored channel 'vivo?' is not a store channel; using OTHER" "$work/badchannel.log" || fail "a damaged stored channel was not reported"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "remote settings: all checks passed"
