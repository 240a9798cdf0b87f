# Shared steps of the checks of an installed tool: the tool under a prefix, as a
# user starts it. Sourced after tests/e2e/e2e-lib.sh, with a display started.

# check_installed_tool PREFIX LIBDIR: PREFIX/bin/korvel-update, with nothing in
# its environment but the display, loads PREFIX/LIBDIR/korvel/libPrnChan.so (the
# USB library); with LD_LIBRARY_PATH naming the simulator's folder it loads that
# one and its check finds the simulated printer of PREFIX/bin/korvel-printer-sim.
check_installed_tool() {
  local prefix=$1 libdir=$2
  export KORVEL_SIM="$prefix/bin/korvel-printer-sim"

  run_installed_tool() {
    : >"$TOOL_LOG"
    (cd "$WORK/cwd" && exec env -i DISPLAY="$DISPLAY" "$@" "$prefix/bin/korvel-update") 2>>"$TOOL_LOG" &
    TOOL_PID=$!
  }

  echo "empty environment: the USB library, and no printer on this machine's bus"
  run_installed_tool
  wait_for_log "startup: vendor library $prefix/$libdir/korvel/libPrnChan.so" 20
  expect_message Error "Printer is not connected.\nPlease check a cable connection, and turn the printer OFF and then ON.\nAnd please restart this application." 20
  wait_tool_exit 15 || true

  echo "the simulator's library through LD_LIBRARY_PATH: the check finds the simulated printer"
  start_sim
  run_installed_tool LD_LIBRARY_PATH="$prefix/$libdir/korvel/sim" KORVEL_SIM_SOCKET="$KORVEL_SIM_SOCKET"
  wait_for_log "startup: vendor library $prefix/$libdir/korvel/sim/libPrnChan.so" 20
  wait_for_log "check: ready, activeSet=1 upToDate=0" 20
  press_in_main_window Escape
  wait_tool_exit 15 || true
  kill "$SIM_PID" 2>/dev/null || true
  wait "$SIM_PID" 2>/dev/null || true
  SIM_PID=""
}
