#!/usr/bin/env bash
# A service bench: several printers on one bus. --printer acts on one printer
# and holds it alone; --all updates every printer that needs it side by side,
# each as its own check decides, while the window tool keeps away.
source "$(dirname "$0")/cli-lib.sh"

# run_cli_to NAME [arguments...]: in the foreground, its output in WORK/NAME.out
# and WORK/NAME.err, beside a run in the background; returns its exit status.
run_cli_to() {
  local name=$1
  shift
  (cd "$WORK/cwd" && exec "$KORVEL_UPDATE_CLI" "$@") >"$WORK/$name.out" 2>"$WORK/$name.err"
}

# The record's lines of one printer.
sim_lines_of() {
  grep "\"printer\":$1," "$SIM_RECORD" || true
}

start_sim --printers 3 --unit-number 602001

echo "a place with no printer is no printer; a library that cannot choose touches nothing"
expect_status 4 run_cli --printer sim:9
grep -q "Printer is not connected." "$TOOL_LOG" || fail "standard error: $(cat "$TOOL_LOG")"
status=0
LD_LIBRARY_PATH="$STUB_LIBS/complete" run_cli_to stub --printer sim:0 || status=$?
((status == 1)) || fail "a library without PrnChanDescribe: status $status"
grep -q "cannot choose a printer: it does not export PrnChanDescribe" "$WORK/stub.err" ||
  fail "standard error: $(cat "$WORK/stub.err")"
[[ -z "$(sim_commands)" ]] || fail "commands: $(sim_commands)"

echo "a run on a printer that is killed leaves no lock behind"
(cd "$WORK/cwd" && exec "$KORVEL_UPDATE_CLI" --printer sim:2) >/dev/null 2>&1 &
killed=$!
sleep 0.3
kill -9 "$killed"
wait "$killed" 2>/dev/null || true
run_cli_to after-kill --printer sim:2 || fail "sim:2 after a killed run: $(cat "$WORK/after-kill.err")"
rm -f "$SIM_RECORD"
stop_sim
start_sim --printers 3 --unit-number 602001

echo "--printer updates its printer; a second run on it is refused, a run on another goes ahead"
start_cli --printer sim:0 --download
wait_for_data DATA1 1
status=0
run_cli_to second --printer sim:0 --download || status=$?
((status == 11)) || fail "a second run on sim:0 ended with $status: $(cat "$WORK/second.err")"
grep -q "driving the printer at sim:0" "$WORK/second.err" || fail "second: $(cat "$WORK/second.err")"
status=0
run_cli_to third --printer sim:1 || status=$?
((status == 0)) || fail "a check of sim:1 ended with $status: $(cat "$WORK/third.err")"
grep -q "An update is available" "$WORK/third.out" || fail "third: $(cat "$WORK/third.out")"
wait_tool_exit 240 || fail "the update of sim:0 ended with $?: $(cat "$CLI_OUT")"
printers=$(sim_ctl list)
[[ "$(sed -n 1p <<<"$printers")" == *"DATA2=452C11/BEB3"* ]] || fail "sim:0 not updated: $printers"
[[ "$(sed -n 2p <<<"$printers")" == *"DATA2=452B11/9C41"* ]] || fail "sim:1 changed: $printers"
[[ -z "$(sim_lines_of 2)" ]] || fail "sim:2 was touched: $(sim_lines_of 2 | head -n 3)"
[[ "$(sim_lines_of 1 | grep -c '"data_kind"')" == 0 ]] || fail "sim:1 took data"
stop_sim
rm -f "$SIM_RECORD" "$XDG_STATE_HOME/korvel-update/history.jsonl"

echo "--all: one printer needs the update, one is up to date, one is printing"
start_sim --printers 3 --unit-number 602001
for version in DATA1=450F12/6CA8 DATA2=452C11/BEB3 DATA4=454F11/A789; do
  sim_ctl version 1 "$version" >/dev/null
done
sim_ctl start-printing 2 >/dev/null
started=$SECONDS
start_cli --all --download
wait_for_data DATA1 1

echo "the window tool started meanwhile ends at once, without a word"
start_display
status=0
(cd "$WORK/cwd" && exec timeout 30 "$KORVEL_UPDATE") >"$WORK/window.out" 2>&1 || status=$?
((status == 0)) || fail "the window tool ended with $status"
[[ ! -s "$WORK/window.out" ]] || fail "the window tool said: $(cat "$WORK/window.out")"

status=0
wait_tool_exit 240 || status=$?
((status == 12)) || fail "--all ended with $status: $(cat "$CLI_OUT")"
echo "  the bench took $((SECONDS - started)) s"
for line in "sim:0: updated" "sim:1: up-to-date" "sim:2: printer-busy" "sim:2: .*It is under printing."; do
  grep -q "^$line" "$CLI_OUT" || fail "no '$line': $(cat "$CLI_OUT")"
done
# Every line before the table starts with its printer's location.
sed '/^$/q' "$CLI_OUT" | grep -v '^$' | grep -v '^sim:[0-2]: ' && fail "a line without its location"
table=$(sed '1,/^$/d' "$CLI_OUT")
grep -qE '^location +unit +kind +before +after +result$' <<<"$table" || fail "table: $table"
grep -qE '^sim:0 +602001 +DATA1\(M\) +450C12 +450F12 +updated$' <<<"$table" || fail "table: $table"
grep -qE '^sim:1 +602002 +DATA1\(M\) +450F12 +- +up-to-date$' <<<"$table" || fail "table: $table"
grep -qE '^sim:2 +602003 .*printer-busy$' <<<"$table" || fail "table: $table"
[[ "$(sim_ctl list | sed -n 1p)" == *"mode=normal"*"DATA2=452C11/BEB3"* ]] || fail "sim:0: $(sim_ctl list)"
[[ "$(sim_lines_of 1 | grep -c '"data_kind"')" == 0 ]] || fail "the up-to-date printer took data"

echo "the history has a record per printer, with its location"
history=$(jq -r '"\(.printer.location) \(.run) \(.outcome.id)"' "$XDG_STATE_HOME/korvel-update/history.jsonl" | sort)
[[ "$history" == "sim:0 check null
sim:0 download 2025
sim:1 check 2005
sim:2 check 2002" ]] || fail "history: $history"
[[ -z "$(sim_protocol_errors)" ]] || fail "protocol errors: $(sim_protocol_errors)"

echo "--all with no printer"
stop_sim
start_sim --printers 0
expect_status 4 run_cli --all
echo ok
