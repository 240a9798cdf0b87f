#!/usr/bin/env bash
# A printer unplugged in the middle of DATA2: the failure reaches the user, the
# program stays usable and Download can be pressed again.
source "$(dirname "$0")/e2e-lib.sh"
start_display
start_sim --fault vanish=DATA2:1048576
start_tool
wait_for_log "check: ready, activeSet=1 upToDate=0" 20

press_in_main_window space
expect_message Error 'Failed!\nPlease turn the printer OFF and then ON, and download again.' 240
wait_for_log "download: ended" 60
tool_running || fail "the program ended"
bytes=$(sim_data_bytes DATA2)
((bytes >= 1048576 && bytes < 6291520)) || fail "DATA2 bytes $bytes"
[[ "$(sim_commands | grep -c 'prepare DATA4')" == 0 ]] || fail "DATA4 was sent"

echo "the printer comes back; Download is enabled and runs again"
sim_ctl plug 0 >/dev/null
press_in_main_window space
wait_for_log "download: started" 10
# Waiting for a second full update is not needed: the run starting proves the button works.
kill -9 "$TOOL_PID"
wait "$TOOL_PID" 2>/dev/null || true
TOOL_PID=""
echo ok
