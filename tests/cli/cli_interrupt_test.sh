#!/usr/bin/env bash
# Ctrl-C from the command line: before download mode it ends the program at
# once; in download mode the first warns, and two within a few seconds stop the
# run the safe way during DATA2, leaving the printer in normal mode. Meanwhile
# no second front end may start.
source "$(dirname "$0")/cli-lib.sh"

echo "Ctrl-C during the check ends the program at once"
start_sim --fault never-answer
start_cli --download -v
wait_for_log "check: 1 printer(s) connected" 20
kill -INT "$TOOL_PID"
status=0
wait_tool_exit 2 || status=$?
((status == 130)) || fail "status $status"
[[ "$(sim_commands | grep -c 'enter download mode')" == 0 ]] || fail "entered download mode"
stop_sim

echo "in download mode: one Ctrl-C warns and the update goes on"
# A slow link keeps each kind's data on the wire for seconds.
start_sim --link-rate 400000
start_cli --download --json
wait_for_data DATA1 262144 60
kill -INT "$TOOL_PID"
wait_for_log "Interrupt: stopping now may leave the printer in download mode." 10

echo "a second front end says so and ends; the window tool ends silently"
second_out="$WORK/second.out"
status=0
(cd "$WORK/cwd" && exec "$KORVEL_UPDATE_CLI" --json) >"$second_out" 2>"$WORK/second.err" || status=$?
((status == 11)) || fail "second command line: status $status"
grep -qF "Another KORVEL QL-7 update tool is running" "$WORK/second.err" || fail "second: $(cat "$WORK/second.err")"
[[ "$(tail -n 1 "$second_out")" == '{"event":"outcome","result":"already-running","status":11}' ]] ||
  fail "second: $(cat "$second_out")"
status=0
(cd "$WORK/cwd" && exec "$KORVEL_UPDATE") >/dev/null 2>"$WORK/window.err" || status=$?
((status == 0)) && [[ ! -s "$WORK/window.err" ]] || fail "window tool: status $status, $(cat "$WORK/window.err")"

echo "two Ctrl-Cs during DATA2 stop the run and switch the printer back"
sleep 6  # past the window in which the first press counts
wait_for_data DATA2 1048576 120
kill -INT "$TOOL_PID"
sleep 0.5
kill -INT "$TOOL_PID"
status=0
wait_tool_exit 60 || status=$?
((status == 130)) || fail "status $status"
[[ "$(events_of interrupt | jq -r .action | tr '\n' ' ')" == "warned warned stopping " ]] ||
  fail "interrupts: $(events_of interrupt)"
[[ "$(events_of message | jq -r .id)" == 2008 ]] || fail "message: $(events_of message)"
[[ "$(events_of outcome)" == '{"event":"outcome","result":"stopped","status":130}' ]] || fail "outcome: $(events_of outcome)"
bytes=$(sim_data_bytes DATA2)
((bytes >= 1048576 && bytes < 6291520)) || fail "DATA2 bytes $bytes"
[[ "$(sim_commands | tail -n 1)" == "leave download mode" ]] || fail "commands: $(sim_commands)"
[[ "$(sim_commands | grep -c 'prepare DATA4')" == 0 ]] || fail "DATA4 was sent"
printer=$(sim_ctl list)
[[ "$printer" == *"mode=normal"* ]] || fail "printer: $printer"
echo ok
