#!/usr/bin/env bash
# The command line's check, as a script on a service station meets it: help,
# usage errors, no printer, a missing vendor library and an up-to-date printer.
source "$(dirname "$0")/cli-lib.sh"
: "${STUB_LIBS:?}"

echo "--help and --version answer without a printer; a bad option is status 2"
expect_status 0 run_cli --help
grep -q '^Usage: korvel-update-cli' "$CLI_OUT" || fail "help: $(cat "$CLI_OUT")"
expect_status 0 run_cli --version
[[ "$(cat "$CLI_OUT")" == "korvel-update-cli 1.30" ]] || fail "version: $(cat "$CLI_OUT")"
expect_status 2 run_cli --download --bogus
grep -qF "unknown option '--bogus'" "$TOOL_LOG" || fail "usage error: $(cat "$TOOL_LOG")"
[[ -s "$CLI_OUT" ]] && fail "a usage error wrote to standard output"

echo "no printer: the message on standard error, status 4"
start_sim --printers 0
expect_status 4 run_cli
[[ "$(head -n 2 "$TOOL_LOG")" == $'Error\n  Printer is not connected.' ]] || fail "message: $(cat "$TOOL_LOG")"
grep -q '^message:' "$TOOL_LOG" && fail "the window's log line reached the console"
expect_status 4 run_cli --json
[[ "$(events_of message | jq -r '.id')" == 2000 ]] || fail "message event: $(cat "$CLI_OUT")"
[[ "$(events_of check | jq -r '.ready')" == false ]] || fail "check event: $(cat "$CLI_OUT")"
[[ "$(events_of outcome)" == '{"event":"outcome","result":"no-printer","status":4}' ]] ||
  fail "outcome: $(events_of outcome)"
stop_sim

echo "a vendor library without its entry points: status 10"
LD_LIBRARY_PATH="$STUB_LIBS/missing-UsbOpenBulk" expect_status 10 run_cli
grep -qF "PrnChan.dll Not Found" "$TOOL_LOG" || fail "library message: $(cat "$TOOL_LOG")"

echo "an up-to-date printer: the columns, status 3, and --download sends nothing"
start_sim --version DATA1=450F12/6CA8 --version DATA2=452C11/BEB3 --version DATA4=454F11/A789
expect_status 3 run_cli --download
grep -qE '^DATA1\(M\) +450F12 +450F12 +6CA8 +- +-$' "$CLI_OUT" || fail "columns: $(cat "$CLI_OUT")"
grep -qE '^DATA3\(F\) +- +- +- +- +-$' "$CLI_OUT" || fail "columns: $(cat "$CLI_OUT")"
grep -qx "The printer is up to date." "$CLI_OUT" || fail "verdict: $(cat "$CLI_OUT")"
[[ "$(cat "$TOOL_LOG")" == $'Version Check\n  DATA in the printer is the newest version.' ]] ||
  fail "message: $(cat "$TOOL_LOG")"
[[ "$(sim_commands)" == $'state request\nidentity request\nversion request' ]] || fail "commands: $(sim_commands)"
[[ -z "$(sim_protocol_errors)" ]] || fail "protocol errors: $(sim_protocol_errors)"
echo ok
