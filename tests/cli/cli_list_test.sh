#!/usr/bin/env bash
# --list, the first thing to run when the tool says "Printer is not connected":
# the printers a library describes, as lines and as JSON; none, with the other
# USB devices counted (on an emulated bus too); a library that cannot describe.
source "$(dirname "$0")/cli-lib.sh"
: "${STUB_LIBS:?}"
DESCRIBING="$STUB_LIBS/describing"
# The stub describes the printers written here, one JSON text a line.
export STUB_PRNCHAN_DESCRIPTIONS="$WORK/descriptions.jsonl"

# Longer than a first buffer is likely to be, so the library asks for more.
long_problem="Permission denied. Install the udev rule 70-korvel-ql7.rules and plug the printer in again.$(printf ' .%.0s' {1..600})"
first='{"location":"usb:1-3.2","vid":"1F0C","pid":"52A7","can_open":true,"problem":null,"device_file":"/dev/bus/usb/001/005","speed":"480 Mbit/s","interface":0,"setting":0,"endpoints":{"out":{"address":"01","max_packet_size":512},"in":{"address":"82","max_packet_size":512}},"driver":"usblp"}'
second='{"location":"usb:1-4\u001b[2J","vid":"1F0C","pid":"52A7","can_open":false,"problem":"'$long_problem'","driver":null}'
printf '%s\n%s\n' "$first" "$second" >"$STUB_PRNCHAN_DESCRIPTIONS"

echo "two printers: a line each, status 0"
LD_LIBRARY_PATH="$DESCRIBING" expect_status 0 run_cli --list
[[ "$(cat "$CLI_OUT")" == "usb:1-3.2  1F0C:52A7  /dev/bus/usb/001/005  480 Mbit/s  interface 0 setting 0  endpoints out 01/512 in 82/512  held by usblp, detached while updating  can be opened
usb:1-4\\x1B[2J  1F0C:52A7  no kernel driver  cannot be opened: $long_problem" ]] || fail "lines: $(cat "$CLI_OUT")"
[[ -s "$TOOL_LOG" ]] && fail "standard error: $(cat "$TOOL_LOG")"

echo "--json: the library's objects, one a line; -v names the library"
LD_LIBRARY_PATH="$DESCRIBING" expect_status 0 run_cli --list --json -v
cmp -s "$CLI_OUT" "$STUB_PRNCHAN_DESCRIPTIONS" || fail "objects: $(cat "$CLI_OUT")"
[[ "$(cat "$TOOL_LOG")" == "startup: vendor library $DESCRIBING/libPrnChan.so" ]] || fail "log: $(cat "$TOOL_LOG")"

echo "it only looks: it runs while the window tool holds the printer"
start_display
LD_LIBRARY_PATH="$STUB_LIBS/complete" start_tool
wait_for_log "message: Error: Printer is not connected." 15
LD_LIBRARY_PATH="$DESCRIBING" expect_status 0 run_cli --list
[[ "$(wc -l <"$CLI_OUT")" == 2 ]] || fail "while the window runs: $(cat "$CLI_OUT")"
kill -9 "$TOOL_PID"
wait "$TOOL_PID" 2>/dev/null || true
TOOL_PID=""

echo "no printer: said with the library and the other USB devices, status 4"
: >"$STUB_PRNCHAN_DESCRIPTIONS"
none="No KORVEL QL-7 printer (1F0C:52A7) found through $DESCRIBING/libPrnChan.so; the system shows"
LD_LIBRARY_PATH="$DESCRIBING" expect_status 4 run_cli --list
[[ "$(cat "$CLI_OUT")" == "$none "* ]] || fail "no printer: $(cat "$CLI_OUT")"
LD_LIBRARY_PATH="$DESCRIBING" expect_status 4 run_cli --list --json
[[ -s "$CLI_OUT" ]] && fail "--json wrote: $(cat "$CLI_OUT")"
[[ "$(cat "$TOOL_LOG")" == "$none "* ]] || fail "no printer, --json: $(cat "$TOOL_LOG")"

echo "on a bus umockdev emulates: a hub and a mouse count, the interface and the printer do not"
cat >"$WORK/bus.umockdev" <<'EOF'
P: /devices/pci0000:00/0000:00:14.0/usb1
N: bus/usb/001/001
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: idVendor=1d6b
A: idProduct=0002

P: /devices/pci0000:00/0000:00:14.0/usb1/1-1
N: bus/usb/001/002
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: idVendor=046d
A: idProduct=c077

P: /devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0
E: SUBSYSTEM=usb
E: DEVTYPE=usb_interface
A: bInterfaceClass=03

P: /devices/pci0000:00/0000:00:14.0/usb1/1-3
N: bus/usb/001/005
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: idVendor=1f0c
A: idProduct=52a7
EOF
list_on_emulated_bus() {
  # umockdev preloads its library ahead of the sanitizers' runtime.
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
    umockdev-run -d "$WORK/bus.umockdev" -- "$KORVEL_UPDATE_CLI" --list >"$CLI_OUT" 2>"$TOOL_LOG"
}
LD_LIBRARY_PATH="$DESCRIBING" expect_status 4 list_on_emulated_bus
[[ "$(cat "$CLI_OUT")" == "$none 2 other USB devices (hubs included)." ]] || fail "emulated bus: $(cat "$CLI_OUT")"

echo "a library without PrnChanDescribe: said on standard error, status 1"
LD_LIBRARY_PATH="$STUB_LIBS/complete" expect_status 1 run_cli --list
grep -qF "$STUB_LIBS/complete/libPrnChan.so cannot describe printers" "$TOOL_LOG" || fail "$(cat "$TOOL_LOG")"
[[ -s "$CLI_OUT" ]] && fail "standard output: $(cat "$CLI_OUT")"

echo "a library without its entry points: status 10, and --json keeps standard output for printers"
LD_LIBRARY_PATH="$STUB_LIBS/missing-UsbOpenBulk" expect_status 10 run_cli --list --json
[[ "$(cat "$TOOL_LOG")" == $'Error\n  PrnChan.dll Not Found' ]] || fail "library message: $(cat "$TOOL_LOG")"
[[ -s "$CLI_OUT" ]] && fail "standard output: $(cat "$CLI_OUT")"

echo "--list with a run's options is a usage error"
for arguments in "--list --download" "-frcdlm --list" "--list --history"; do
  # shellcheck disable=SC2086 # the words are the arguments
  expect_status 2 run_cli $arguments
done
echo ok
