#!/usr/bin/env bash
# A printer that stops taking data in the middle of DATA1: while the transfer
# waits for it, the progress window still repaints when the user resizes it,
# and the disabled main window ignores Escape.
source "$(dirname "$0")/e2e-lib.sh"

progress_bar_paints() {
  grep -c "Drawing .* of QProgressBar" "$TOOL_LOG" || true
}

start_display
start_sim --fault stop-reading=DATA1:65536
# Qt logs every widget it paints.
QT_LOGGING_RULES="qt.widgets.painting=true" start_tool
wait_for_log "check: ready, activeSet=1 upToDate=0" 20
press_in_main_window space
wait_for_log "download: sending DATA1(M)" 60
wait_for_record "not accepted" 60
sleep 1

echo "the progress window repaints while the transfer waits"
id=$(window_named Upgrade)
eval "$(xdotool getwindowgeometry --shell "$id")"
before=$(progress_bar_paints)
xdotool windowsize --sync "$id" $((WIDTH + 40)) $((HEIGHT + 40))
for _ in $(seq 50); do
  (($(progress_bar_paints) > before)) && break
  sleep 0.1
done
(($(progress_bar_paints) > before)) || fail "the progress window did not repaint during the stall"
xdotool windowsize --sync "$id" "$WIDTH" "$HEIGHT"

echo "Escape in the disabled main window does nothing"
press_in_main_window Escape
sleep 1
tool_running || fail "the program ended"
window_named Upgrade >/dev/null
grep -q "^message:" "$TOOL_LOG" && fail "the stall ended early: $(grep '^message:' "$TOOL_LOG")"
grep -q "window was closed" "$TOOL_LOG" && fail "Escape closed the main window"

# The time-out itself, 120 s on, is covered by the unit tests.
kill -9 "$TOOL_PID"
wait "$TOOL_PID" 2>/dev/null || true
TOOL_PID=""
echo ok
