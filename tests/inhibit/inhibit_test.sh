#!/usr/bin/env bash
# Whole updates in real time with python3-dbusmock's logind on a private
# system bus: the command line holds one inhibitor lock over download mode and
# none after it; the window tool asks too, and updates all the same when
# logind refuses.
source "$(dirname "$0")/../cli/cli-lib.sh"
source "$(dirname "$0")/logind-mock.sh"
# The mock goes first; cleanup reads the script's status from $?.
trap 'status=$?; set +e; stop_logind_mock; (exit "$status"); cleanup' EXIT
start_logind_mock

echo "the command line: one lock while the data goes, none once it has ended"
start_sim
start_cli --download -v
wait_for_log "download: sending DATA2" 120
held=$(logind_inhibitors)
[[ "$held" == "sleep:shutdown:idle|korvel-update-cli|Updating the firmware of the KORVEL QL-7 printer|block" ]] ||
  fail "inhibitors during the download: '$held'"
expect_status 0 wait_tool_exit 240
for _ in $(seq 20); do
  [[ -z "$(logind_inhibitors)" ]] && break
  sleep 0.1
done
[[ -z "$(logind_inhibitors)" ]] || fail "a lock left after the update: $(logind_inhibitors)"
[[ "$(logind_inhibit_calls)" == 1 ]] || fail "Inhibit calls: $(cat "$WORK/logind.log")"
[[ "$(grep '^inhibit:' "$TOOL_LOG")" == $'inhibit: sleep and shutdown held off until the printer has left download mode\ninhibit: released' ]] ||
  fail "log: $(grep '^inhibit:' "$TOOL_LOG")"
# --download goes straight on from the check, too soon to ask logind in between;
# the log's order shows the lock was not taken before the download began.
line_of() { grep -n -m1 -F "$1" "$TOOL_LOG" | cut -d: -f1; }
[[ "$(line_of 'inhibit: sleep and shutdown held off')" -gt "$(line_of 'download: started')" ]] ||
  fail "a lock before the download began"
[[ "$(line_of 'inhibit: released')" -gt "$(line_of 'download: leave command written')" ]] ||
  fail "released before the leave command"
stop_sim

echo "the window tool: logind refuses the lock, one log line, and the update goes on"
logind_refuse_inhibit
start_display
start_sim
start_tool
wait_for_log "check: ready, activeSet=1 upToDate=0" 20
press_in_main_window space
expect_message "Success!" 'Success!\nThis DATA was downloaded properly on printer.' 240
wait_for_log "download: ended" 10
[[ "$(grep '^inhibit:' "$TOOL_LOG")" == "inhibit: sleep and shutdown are not held off during the update: logind did not grant the lock (org.freedesktop.DBus.Error.AccessDenied: Access denied)" ]] ||
  fail "log: $(grep '^inhibit:' "$TOOL_LOG")"
grep -qF 'Inhibit "sleep:shutdown:idle" "korvel-update" "Updating the firmware of the KORVEL QL-7 printer" "block"' \
  "$WORK/logind.log" || fail "the window tool did not ask: $(cat "$WORK/logind.log")"
[[ -z "$(logind_inhibitors)" ]] || fail "inhibitors: $(logind_inhibitors)"
printer=$(sim_ctl list)
[[ "$printer" == *"mode=normal"* && "$printer" == *"DATA2=452C11/BEB3"* ]] || fail "printer: $printer"
press_in_main_window Escape
wait_tool_exit 15
echo ok
