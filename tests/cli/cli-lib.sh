# Shared steps of the command line's end-to-end tests, on top of the window
# tool's (tests/e2e/e2e-lib.sh): the real korvel-update-cli against the
# simulated printer daemon. Needs KORVEL_UPDATE_CLI besides what e2e-lib needs.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/e2e-lib.sh"
: "${KORVEL_UPDATE_CLI:?}"

CLI_OUT="$WORK/cli.out"

# start_cli [arguments...]: in the background, standard output to CLI_OUT and
# standard error to TOOL_LOG. Ctrl-C gets its default action back, which a
# script's background job would otherwise ignore.
start_cli() {
  (cd "$WORK/cwd" && exec env --default-signal=INT "$KORVEL_UPDATE_CLI" "$@") >"$CLI_OUT" 2>"$TOOL_LOG" &
  TOOL_PID=$!
}

# run_cli [arguments...]: in the foreground; returns its exit status.
run_cli() {
  (cd "$WORK/cwd" && exec "$KORVEL_UPDATE_CLI" "$@") >"$CLI_OUT" 2>"$TOOL_LOG"
}

# expect_status EXPECTED COMMAND...: runs the command and checks its status.
expect_status() {
  local expected=$1 status=0
  shift
  "$@" || status=$?
  ((status == expected)) || fail "$* ended with status $status, not $expected
--- standard output ---
$(cat "$CLI_OUT" 2>/dev/null)"
}

# The JSON events of a kind from CLI_OUT, one compact object per line.
events_of() {
  jq -c --arg event "$1" 'select(.event == $event)' "$CLI_OUT"
}

stop_sim() {
  kill "$SIM_PID"
  wait "$SIM_PID" || true
  SIM_PID=""
}

# wait_for_data KIND BYTES [SECONDS]: the printer has taken that much of a kind.
wait_for_data() {
  local kind=$1 bytes=$2 seconds=${3:-120}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    (($(sim_data_bytes "$kind" || echo 0) >= bytes)) 2>/dev/null && return 0
    tool_running || fail "the program ended before $bytes bytes of $kind"
    sleep 0.1
  done
  fail "the printer did not take $bytes bytes of $kind within ${seconds}s"
}
