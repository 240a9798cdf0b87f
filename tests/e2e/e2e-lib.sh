# Shared steps of the end-to-end tests: a private X display, the simulated
# printer daemon, the real korvel-update, and a user's keys through xdotool.
# Sourced by each test; the test's environment names the programs:
#   KORVEL_UPDATE  the tool        KORVEL_SIM  the simulator daemon
set -euo pipefail

: "${KORVEL_UPDATE:?}"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvel-e2e.XXXXXX")
TOOL_LOG="$WORK/tool.log"
SIM_RECORD="$WORK/record.jsonl"
export KORVEL_SIM_SOCKET="$WORK/printer.sock"
mkdir -p "$WORK/cwd" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
# The tool's update history goes here, never into the user's own.
export XDG_STATE_HOME="$WORK/state"
TOOL_PID=""
SIM_PID=""
XVFB_PID=""

cleanup() {
  local status=$?
  [[ -n "$TOOL_PID" ]] && kill -9 "$TOOL_PID" 2>/dev/null || true
  [[ -n "$SIM_PID" ]] && kill "$SIM_PID" 2>/dev/null || true
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  if ((status != 0)); then
    echo "--- tool log ---"; cat "$TOOL_LOG" 2>/dev/null || true
    echo "--- simulator ---"; tail -n 40 "$WORK/sim.log" 2>/dev/null || true
  fi
  rm -rf "$WORK"
  exit "$status"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A display of the test's own. Xvfb's lock file, /tmp/.X<n>-lock, is shared by
# every namespace on the machine: the display is ours once that file names our
# Xvfb, so tests side by side never meet on one display.
start_display() {
  local display lock
  for _ in $(seq 20); do
    display=$((100 + RANDOM % 800))
    lock="/tmp/.X$display-lock"
    [[ -e "$lock" ]] && continue
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$display"
    for _ in $(seq 100); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      if [[ "$({ tr -d ' \n' <"$lock"; } 2>/dev/null)" == "$XVFB_PID" ]] && xdpyinfo >/dev/null 2>&1; then
        return 0
      fi
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  fail "no X display could be started: $(cat "$WORK/xvfb.log")"
}

# start_sim [daemon options...]: returns once the socket accepts connections.
start_sim() {
  : "${KORVEL_SIM:?}"
  "$KORVEL_SIM" --socket "$KORVEL_SIM_SOCKET" --record "$SIM_RECORD" "$@" >"$WORK/sim.log" 2>&1 &
  SIM_PID=$!
  for _ in $(seq 100); do
    [[ -S "$KORVEL_SIM_SOCKET" ]] && return 0
    kill -0 "$SIM_PID" 2>/dev/null || fail "simulator did not start: $(cat "$WORK/sim.log")"
    sleep 0.05
  done
  fail "simulator socket did not appear"
}

sim_ctl() {
  "$KORVEL_SIM" ctl --socket "$KORVEL_SIM_SOCKET" "$@"
}

# start_tool [arguments...]: in its own working directory, standard error logged.
start_tool() {
  # Emptied here, not by the background shell: a wait that follows must not
  # read the previous run's lines before they are gone.
  : >"$TOOL_LOG"
  (cd "$WORK/cwd" && exec "$KORVEL_UPDATE" "$@") 2>>"$TOOL_LOG" &
  TOOL_PID=$!
}

# wait_for_text FILE FAILURE TEXT [SECONDS]: a fixed string in FILE; FAILURE
# begins the message when it does not come.
wait_for_text() {
  local file=$1 failure=$2 text=$3 seconds=${4:-30}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    grep -qF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$failure '$text' within ${seconds}s"
}

# wait_for_log TEXT [SECONDS]: a fixed string in the tool's log.
wait_for_log() {
  wait_for_text "$TOOL_LOG" "tool did not log" "$@"
}

# wait_for_record TEXT [SECONDS]: a fixed string in the simulator's record.
wait_for_record() {
  wait_for_text "$SIM_RECORD" "the simulator did not record" "$@"
}

# window_named TITLE: id of the visible window with exactly this title.
window_named() {
  local title=$1 seconds=${2:-10} id
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window titled '$title'"
}

# press KEY in the window titled TITLE, as a user at the keyboard would.
press_in_window() {
  local title=$1 key=$2 id
  id=$(window_named "$title")
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.2
  xdotool key --clearmodifiers "$key"
}

# expect_message CAPTION TEXT: the box was logged and is on screen; confirm it.
expect_message() {
  local caption=$1 text=$2 seconds=${3:-60}
  wait_for_log "message: $caption: $text" "$seconds"
  press_in_window "$caption" Return
}

# wait_tool_exit [SECONDS]: the tool's exit status.
wait_tool_exit() {
  local seconds=${1:-15}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    if ! kill -0 "$TOOL_PID" 2>/dev/null; then
      local status=0
      wait "$TOOL_PID" || status=$?
      TOOL_PID=""
      return "$status"
    fi
    sleep 0.1
  done
  fail "tool still running after ${seconds}s"
}

tool_running() {
  kill -0 "$TOOL_PID" 2>/dev/null
}

# The record's summaries of commands on the write pipe, in order, data left out.
sim_commands() {
  grep '"pipe":"PIPE00"' "$SIM_RECORD" | grep -v '"data_kind"' |
    sed -E 's/.*"summary":"([^":]*)[":].*/\1/'
}

# The highest data byte count the printer took of a kind.
sim_data_bytes() {
  local kind=$1
  { grep "\"data_kind\":\"$kind\"" "$SIM_RECORD" || true; } |
    sed -E 's/.*"data_bytes":([0-9]+).*/\1/' | sort -n | tail -n 1
}

sim_protocol_errors() {
  grep '"protocol_error"' "$SIM_RECORD" || true
}

# The user presses a key in the main window: the Download button has the focus
# once the check has accepted the printer.
press_in_main_window() {
  press_in_window "KORVEL QL-7 Update Tool" "$1"
}
