#!/usr/bin/env bash
# A full update from the command line with --json, in real time, as a fleet
# tool runs it: every line of the event stream is parsed and checked.
source "$(dirname "$0")/cli-lib.sh"
start_sim

started=$SECONDS
expect_status 0 run_cli --download --json
echo "  one full update took $((SECONDS - started)) s"

echo "every line is one JSON object"
lines=$(wc -l <"$CLI_OUT")
objects=$(jq -s 'map(select(type == "object")) | length' "$CLI_OUT") || fail "not JSON: $(cat "$CLI_OUT")"
((lines > 10 && objects == lines)) || fail "$lines lines, $objects objects"

echo "the events come in the order of the run"
order=$(jq -r '.event' "$CLI_OUT" | uniq | tr '\n' ' ')
[[ "$order" == "start columns check progress message columns outcome " ]] || fail "events: $order"
[[ "$(events_of start | jq -c '{download, forced, version}')" == '{"download":true,"forced":false,"version":"1.30"}' ]] ||
  fail "start: $(events_of start)"
[[ "$(events_of check | jq -c '{ready, up_to_date, update_available}')" == \
  '{"ready":true,"up_to_date":false,"update_available":true}' ]] || fail "check: $(events_of check)"

echo "each stage's progress rises to 100% and ends"
stages=$(events_of progress | jq -r '.stage' | uniq | tr '\n' '|')
[[ "$stages" == "Initializing...|Version Check...|Upgrade|" ]] || fail "stages: $stages"
events_of progress | jq -s -e 'group_by(.stage)[] | (map(.percent) | . == sort) and (last | .ended and .percent == 100)' \
  >/dev/null || fail "progress: $(events_of progress | tail -n 5)"
events_of progress | jq -e -s 'map(.message) | any(startswith("Loading DATA2(T)..."))' >/dev/null ||
  fail "no DATA2 stage message"

echo "the success message, the new columns and the outcome"
[[ "$(events_of message | jq -c '{id, caption}')" == '{"id":2025,"caption":"Success!"}' ]] ||
  fail "message: $(events_of message)"
after=$(events_of columns | tail -n 1 | jq -r '.kinds[] | "\(.kind) \(.after.version)/\(.after.checksum)"' | tr '\n' ' ')
[[ "$after" == "DATA1(M) 450F12/6CA8 DATA2(T) 452C11/BEB3 DATA3(F) / DATA4(M) 454F11/A789 " ]] || fail "after: $after"
[[ "$(events_of outcome)" == '{"event":"outcome","result":"updated","status":0}' ]] || fail "outcome: $(events_of outcome)"
grep -q "^Success!$" "$TOOL_LOG" || fail "standard error: $(cat "$TOOL_LOG")"

echo "the printer holds the new firmware and saw nothing it would refuse"
[[ "$(sim_data_bytes DATA2)" == 6291520 ]] || fail "DATA2 bytes $(sim_data_bytes DATA2)"
[[ "$(sim_commands | tail -n 1)" == "leave download mode" ]] || fail "commands: $(sim_commands)"
printer=$(sim_ctl list)
[[ "$printer" == *"mode=normal"* && "$printer" == *"DATA2=452C11/BEB3"* ]] || fail "printer: $printer"
[[ -z "$(sim_protocol_errors)" ]] || fail "protocol errors: $(sim_protocol_errors)"
echo ok
