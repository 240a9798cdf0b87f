#!/usr/bin/env bash
# Recorded sessions played back against the real korvel-update-cli. Each kept
# session gives the messages and outcome it gave when recorded, and the
# printer's exit status says the tool did just what the recording shows; a
# session recorded live here replays the same way; a changed reply makes the
# tool act on it, and a different command is caught at its transfer.
source "$(dirname "$0")/../cli/cli-lib.sh"
FIXTURES="$(cd "$(dirname "$0")" && pwd)/fixtures"

# stop_replay: ends the replaying printer; its exit status is the daemon's.
stop_replay() {
  local status=0
  kill "$SIM_PID"
  wait "$SIM_PID" || status=$?
  SIM_PID=""
  return "$status"
}

said() {
  jq -c 'select(.event == "message" or .event == "outcome")' "$CLI_OUT"
}

# replay RECORDING EXPECTED_MESSAGES CLI_ARGUMENTS...: the whole session matches.
replay() {
  local recording=$1 expected=$2
  shift 2
  start_sim --replay "$recording"
  run_cli --json "$@" || true
  stop_replay || fail "$(basename "$recording") did not replay: $(grep 'replay' "$WORK/sim.log")"
  [[ "$(said)" == "$expected" ]] || fail "$(basename "$recording"): the tool said
$(said)
not
$expected"
  "$KORVEL_SIM" compare "$recording" "$SIM_RECORD" >/dev/null || fail "the replay's own record differs"
}

for name in update unplug-in-data2 startup-refusal; do
  echo "the kept session $name"
  arguments=(--download)
  [[ "$name" == startup-refusal ]] && arguments=()
  replay "$FIXTURES/$name.jsonl" "$(cat "$FIXTURES/$name.expected")" "${arguments[@]}"
done

echo "a session recorded live replays to the same messages"
start_sim --error-code 1234
run_cli --json || true
live_said=$(said)
stop_sim
cp "$SIM_RECORD" "$WORK/live.jsonl"
replay "$WORK/live.jsonl" "$live_said"

echo "a version reply changed to the package's reads as up to date, and the tool stops there"
# The first version reply, of the check at start; the versions the package installs.
sed -e '0,/"version reply"/ { /"version reply"/ {
  s/34 35 30 43 31 32 2F 3A 34 35 32 42 31 31 9C 41/34 35 30 46 31 32 6C A8 34 35 32 43 31 31 BE B3/
  s/34 35 34 45 31 31 A2 16/34 35 34 46 31 31 A7 89/ } }' "$FIXTURES/update.jsonl" >"$WORK/up-to-date.jsonl"
cmp -s "$FIXTURES/update.jsonl" "$WORK/up-to-date.jsonl" && fail "the version reply was not changed"
start_sim --replay "$WORK/up-to-date.jsonl"
expect_status 3 run_cli --json --download
[[ "$(said)" == *'"result":"up-to-date"'* ]] || fail "the tool said $(said)"
status=0
stop_replay || status=$?
((status == 1)) || fail "the replay ended with $status"
grep -q "replay: transfer 7: the session ended before the recording did" "$WORK/sim.log" ||
  fail "$(cat "$WORK/sim.log")"

echo "a command other than the recorded one is a mismatch at its transfer, and the printer stops"
sed -e 's/"bytes":"1B 66 89 8C 9A 80 0C 79"/"bytes":"1B 66 89 8C 9A 80 0C 7A"/' \
  "$FIXTURES/update.jsonl" >"$WORK/other-enter.jsonl"
start_sim --replay "$WORK/other-enter.jsonl"
run_cli --json --download || true
[[ "$(said)" != *'"result":"updated"'* ]] || fail "the tool said $(said)"
status=0
stop_replay || status=$?
((status == 1)) || fail "the replay ended with $status"
grep -q "replay: transfer 11: other bytes from byte 7" "$WORK/sim.log" || fail "$(cat "$WORK/sim.log")"
grep -q '"summary":"replay: transfer 11: other bytes' "$SIM_RECORD" || fail "the difference is not in the record"
echo ok
