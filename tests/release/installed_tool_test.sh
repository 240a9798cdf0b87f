#!/usr/bin/env bash
# The installed tool as a user starts it. With nothing in its environment but
# the display it loads the USB library installed next to it; LD_LIBRARY_PATH
# puts the simulator's library in front, and the check then runs against the
# simulated printer. Runs against a release build: under the sanitizers the
# loader would not use the tool's RUNPATH for the library.
#   BUILD_DIR  the release build tree
set -euo pipefail
: "${BUILD_DIR:?}"
KORVEL_UPDATE=unused
source "$(dirname "$0")/../e2e/e2e-lib.sh"

prefix="$WORK/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
export KORVEL_SIM="$prefix/bin/korvel-printer-sim"
start_display

run_installed_tool() {
  : >"$TOOL_LOG"
  (cd "$WORK/cwd" && exec env -i DISPLAY="$DISPLAY" "$@" "$prefix/bin/korvel-update") 2>>"$TOOL_LOG" &
  TOOL_PID=$!
}

echo "empty environment: the USB library, and no printer on this machine's bus"
run_installed_tool
wait_for_log "startup: vendor library $prefix/lib/korvel/libPrnChan.so" 20
expect_message Error "Printer is not connected.\nPlease check a cable connection, and turn the printer OFF and then ON.\nAnd please restart this application." 20
wait_tool_exit 15 || true

echo "the simulator's library through LD_LIBRARY_PATH: the check finds the simulated printer"
start_sim
run_installed_tool LD_LIBRARY_PATH="$prefix/lib/korvel/sim" KORVEL_SIM_SOCKET="$KORVEL_SIM_SOCKET"
wait_for_log "startup: vendor library $prefix/lib/korvel/sim/libPrnChan.so" 20
wait_for_log "check: ready, activeSet=1 upToDate=0" 20
press_in_main_window Escape
wait_tool_exit 15 || true
echo ok
