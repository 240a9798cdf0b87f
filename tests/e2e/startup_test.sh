#!/usr/bin/env bash
# Start-up as a user meets it: one copy at a time, and the vendor library bound
# all-or-nothing. Needs STUB_LIBS: a folder with complete/ and missing-<name>/.
source "$(dirname "$0")/e2e-lib.sh"
: "${STUB_LIBS:?}"

start_display

echo "a library lacking any one entry point is refused"
for name in SetVenderID SetProductID UsbOpenCont UsbOpenBulk UsbDeviceIoControl; do
  LD_LIBRARY_PATH="$STUB_LIBS/missing-$name" start_tool
  expect_message Error "PrnChan.dll Not Found" 15
  status=0
  wait_tool_exit || status=$?
  grep -q '^start:' "$TOOL_LOG" && fail "main window opened without $name"
  echo "  without $name: refused, exit status $status"
done

echo "the command line and the marker file as the user gives them"
# Qt's own options must not make "-frcdlm" look like the first argument.
check_inputs() {
  local expected=$1
  shift
  LD_LIBRARY_PATH="$STUB_LIBS/complete" start_tool "$@"
  wait_for_log "start: " 15
  grep -qF "start: $expected" "$TOOL_LOG" || fail "args '$*': $(grep '^start:' "$TOOL_LOG")"
  expect_message Error "Printer is not connected." 15
  wait_tool_exit 15 || true
}
check_inputs "salesMode=0 forcedDownload=1" -frcdlm
check_inputs "salesMode=0 forcedDownload=0" -reverse -frcdlm
check_inputs "salesMode=0 forcedDownload=0" -FRCDLM
mkdir "$WORK/cwd/Sales.txt"
check_inputs "salesMode=1 forcedDownload=0"
rmdir "$WORK/cwd/Sales.txt"

echo "a complete library opens the main window"
LD_LIBRARY_PATH="$STUB_LIBS/complete" start_tool
wait_for_log "start:" 15
window_named "KORVEL QL-7 Update Tool" >/dev/null
# The stub has no printer behind it; the tool stays up behind its message.
wait_for_log "message: Error: Printer is not connected." 15
first=$TOOL_PID

echo "a second copy ends at once, silently, with status 0"
started=$SECONDS
second_log="$WORK/second.log"
status=0
(cd "$WORK/cwd" && LD_LIBRARY_PATH="$STUB_LIBS/complete" timeout 5 "$KORVEL_UPDATE") 2>"$second_log" || status=$?
((status == 0)) || fail "second copy ended with status $status"
((SECONDS - started <= 1)) || fail "second copy took $((SECONDS - started))s"
[[ -s "$second_log" ]] && fail "second copy wrote: $(cat "$second_log")"
kill -0 "$first" || fail "the first copy was disturbed"

echo "a copy killed with SIGKILL frees the name"
kill -9 "$first"
wait "$first" 2>/dev/null || true
LD_LIBRARY_PATH="$STUB_LIBS/complete" start_tool
wait_for_log "start:" 15
expect_message Error "Printer is not connected." 15
wait_tool_exit 15 || true
echo "ok"
