#!/usr/bin/env bash
# A real update of a simulated printer in real time, as a technician does it:
# start the tool, press Download, confirm "Success!", then press Download again.
source "$(dirname "$0")/e2e-lib.sh"
start_display
start_sim
start_tool
wait_for_log "check: ready, activeSet=1 upToDate=0" 20

echo "Download updates the printer"
started=$SECONDS
press_in_main_window space
wait_for_log "download: started" 10
expect_message "Success!" 'Success!\nThis DATA was downloaded properly on printer.' 240
echo "  one full update took $((SECONDS - started)) s"
wait_for_log "download: ended" 10

expected="state request
identity request
version request
state request
identity request
enter download mode
version request
prepare DATA1
start DATA1
prepare DATA2
start DATA2
prepare DATA4
start DATA4
version request
leave download mode"
actual=$(sim_commands)
[[ "$actual" == "$expected" ]] || fail "commands were:
$actual"
[[ "$(sim_data_bytes DATA1)" == 2974528 ]] || fail "DATA1 bytes $(sim_data_bytes DATA1)"
[[ "$(sim_data_bytes DATA2)" == 6291520 ]] || fail "DATA2 bytes $(sim_data_bytes DATA2)"
[[ "$(sim_data_bytes DATA4)" == 370880 ]] || fail "DATA4 bytes $(sim_data_bytes DATA4)"
[[ -z "$(sim_protocol_errors)" ]] || fail "protocol errors: $(sim_protocol_errors)"
printer=$(sim_ctl list)
for version in 450F12 452C11 454F11; do
  [[ "$printer" == *"$version"* ]] || fail "printer reports: $printer"
done
grep -qF "after 450F12/6CA8 452C11/BEB3 -/- 454F11/A789" "$TOOL_LOG" || fail "After column"

echo "a second click finds the printer up to date"
press_in_main_window space
expect_message "Version Check" "DATA in the printer is the newest version." 30
wait_for_log "download: ended" 10
[[ "$(sim_commands | grep -c 'enter download mode')" == 1 ]] || fail "entered download mode again"

press_in_main_window Escape
wait_tool_exit 15
echo ok
