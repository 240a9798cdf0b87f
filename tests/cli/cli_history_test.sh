#!/usr/bin/env bash
# The update history, as support reads it: checks from both front ends read
# back with --history, as text and as JSON lines; a line cut by a crash
# skipped; a history that cannot be written costing one log line, no more.
source "$(dirname "$0")/cli-lib.sh"
HISTORY="$XDG_STATE_HOME/korvel-update/history.jsonl"

echo "no history yet"
expect_status 0 run_cli --history
[[ "$(cat "$CLI_OUT")" == "No checks or updates recorded yet in $HISTORY." ]] || fail "$(cat "$CLI_OUT")"

echo "a check from the command line, one from the window and one without a printer"
start_sim
expect_status 0 run_cli
start_display
start_tool
wait_for_log "check: ready, activeSet=1 upToDate=0" 20
press_in_main_window Escape
wait_tool_exit 15
stop_sim
start_sim --printers 0
expect_status 4 run_cli
[[ "$(wc -l <"$HISTORY")" == 3 ]] || fail "history: $(cat "$HISTORY")"

echo "--history shows them oldest first"
expect_status 0 run_cli --history
[[ "$(head -n 1 "$CLI_OUT")" == "The last 3 records of $HISTORY, oldest first:" ]] || fail "$(cat "$CLI_OUT")"
[[ "$(grep -E '^[0-9-]+T[0-9:]+Z  ' "$CLI_OUT" | cut -d' ' -f3-)" == \
  $'check  korvel-update-cli 1.30\ncheck  korvel-update 1.30\ncheck  korvel-update-cli 1.30' ]] ||
  fail "runs: $(cat "$CLI_OUT")"
grep -qx "  printer   unit 601001, type A, package set 1" "$CLI_OUT" || fail "printer: $(cat "$CLI_OUT")"
grep -qx "  DATA2(T)  452C11/BEB3  452B11/9C41  -" "$CLI_OUT" || fail "columns: $(cat "$CLI_OUT")"
grep -qx "  outcome   2000 Error: Printer is not connected. Please check a cable connection, and turn the printer OFF and then ON. And please restart this application." \
  "$CLI_OUT" || fail "outcome: $(cat "$CLI_OUT")"

echo "--history 2 --json: the last two, as stored"
expect_status 0 run_cli --history 2 --json
[[ "$(wc -l <"$CLI_OUT")" == 2 ]] || fail "$(cat "$CLI_OUT")"
[[ "$(jq -r '"\(.front_end) \(.run) \(.printer.unit) \(.outcome.id)"' "$CLI_OUT")" == \
  $'korvel-update check 601001 null\nkorvel-update-cli check  2000' ]] || fail "records: $(cat "$CLI_OUT")"
[[ "$(tail -n 2 "$HISTORY")" == "$(cat "$CLI_OUT")" ]] || fail "not as stored"

echo "a line cut by a crash is skipped, and the next record starts a line of its own"
printf '{"time":"2025-01-0' >>"$HISTORY"
expect_status 4 run_cli
[[ "$(wc -l <"$HISTORY")" == 5 ]] || fail "history: $(cat "$HISTORY")"
expect_status 0 run_cli --history 10 --json
[[ "$(wc -l <"$CLI_OUT")" == 4 ]] || fail "$(cat "$CLI_OUT")"
stop_sim

echo "a history that cannot be written: one log line, and the check goes on"
: >"$WORK/a-file"
start_sim
XDG_STATE_HOME="$WORK/a-file" expect_status 0 run_cli -v
[[ "$(grep -c '^history:' "$TOOL_LOG")" == 1 ]] || fail "log: $(cat "$TOOL_LOG")"
grep -q "^history: record not written to $WORK/a-file/korvel-update/history.jsonl: cannot create" "$TOOL_LOG" ||
  fail "log: $(grep '^history:' "$TOOL_LOG")"
grep -qx "An update is available; --download installs it." "$CLI_OUT" || fail "$(cat "$CLI_OUT")"
echo ok
