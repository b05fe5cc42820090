#!/usr/bin/env bash
# End-to-end checks of soundgen: it writes a WAV, refuses bad recipes and arguments with
# exit 2 and one line naming the file and the field, and never leaves a partial output.
# Usage: soundgen_cli_test.sh path/to/soundgen
source "$(dirname "$0")/../app/lib.sh" "$@"

cat >"$work/Blip.sound.json" <<'JSON'
{"duration": 0.1, "layers": [{"wave": "square", "frequency": 440}]}
JSON
"$exe" "$work/Blip.sound.json" -o "$work/out/Blip.wav" || fail "a good recipe exited $?"
[ "$(head -c 4 "$work/out/Blip.wav")" = "RIFF" ] || fail "no WAV written"
[ "$(stat -c %s "$work/out/Blip.wav")" -eq $((44 + 4410 * 2)) ] || fail "unexpected WAV size"
"$exe" "$work/Blip.sound.json" --check || fail "--check of a good recipe exited $?"

cat >"$work/Bad.sound.json" <<'JSON'
{"duration": 0.1, "layers": [{"wave": "square", "duty": 2}]}
JSON
printf 'old' >"$work/Bad.wav"
"$exe" "$work/Bad.sound.json" -o "$work/Bad.wav" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "a bad recipe exited $status, expected 2"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "a bad recipe wrote: $(cat "$work/err")"
grep -q "Bad.sound.json: /layers/0/duty: " "$work/err" || fail "the message lacks file and field: $(cat "$work/err")"
[ "$(cat "$work/Bad.wav")" = "old" ] || fail "a bad recipe touched the output"

while IFS= read -r args; do
  # shellcheck disable=SC2086
  "$exe" $args >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "'$args' exited $status, expected 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "'$args' wrote: $(cat "$work/err")"
done <<CASES
$work/Missing.sound.json -o $work/x.wav
$work/Blip.sound.json
$work -o $work/x.wav
--no-such-flag
CASES

mkdir "$work/locked"
chmod 500 "$work/locked"
if [ ! -w "$work/locked" ]; then  # root writes anywhere: nothing to check then
  "$exe" "$work/Blip.sound.json" -o "$work/locked/Blip.wav" 2>/dev/null
  status=$?
  [ "$status" -eq 1 ] || fail "an unwritable output exited $status, expected 1"
fi

finish "soundgen"
