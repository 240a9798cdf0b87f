#!/usr/bin/env bash
# The check at start-up, against the simulated printer daemon: no printer, two
# printers, and a printer that needs an update.
source "$(dirname "$0")/e2e-lib.sh"
start_display

echo "no printer: message 2000, and the program ends after it"
start_sim --printers 0
start_tool
expect_message Error "Printer is not connected.\nPlease check a cable connection, and turn the printer OFF and then ON.\nAnd please restart this application." 20
status=0
wait_tool_exit 15 || status=$?
((status == 0)) || fail "exit status $status"
kill "$SIM_PID"; wait "$SIM_PID" || true; SIM_PID=""

echo "two printers: message 2001"
start_sim --printers 2
start_tool
expect_message Error "Two or more printers are connected.\nPlease connect only one printer.\nAnd please restart this application." 20
wait_tool_exit 15 || true
kill "$SIM_PID"; wait "$SIM_PID" || true; SIM_PID=""

echo "a printer that needs an update: both columns filled, Download ready"
start_sim
start_tool
wait_for_log "check: ready, activeSet=1 upToDate=0" 20
grep -qF "show: package 450F12 452C11 - 454F11" "$TOOL_LOG" || fail "package column"
grep -qF "show: before 450C12/2F3A 452B11/9C41 -/- 454E11/A216 after -/- -/- -/- -/-" "$TOOL_LOG" || fail "Before column"
grep -q '^message:' "$TOOL_LOG" && fail "unexpected message box"
# Escape ends the program while it is idle.
press_in_main_window Escape
status=0
wait_tool_exit 15 || status=$?
((status == 0)) || fail "exit status $status"
[[ -z "$(sim_protocol_errors)" ]] || fail "protocol errors: $(sim_protocol_errors)"
echo ok
