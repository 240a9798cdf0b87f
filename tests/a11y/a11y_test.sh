#!/usr/bin/env bash
# The tool through the accessibility bus, as a screen reader and a keyboard
# user meet it: a message box, the main window's controls, the About box by
# keys, and Download pressed through its accessible action up to the first
# progress window. Runs on a private session bus (dbus-run-session).
source "$(dirname "$0")/../e2e/e2e-lib.sh"
# The system's Python: pyatspi is a Debian package (python3-pyatspi).
walk="/usr/bin/python3 $(dirname "$0")/a11y_walk.py"
[[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || fail "no session bus: run under dbus-run-session"
# Qt speaks to the bus only when asked to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export LANG=C.UTF-8 LC_ALL= LANGUAGE=
start_display

echo "a message box is announced, its OK has the focus"
start_sim --printers 0
start_tool
wait_for_log "message: Error: Printer is not connected." 20
$walk message Error "Printer is not connected.
Please check a cable connection, and turn the printer OFF and then ON.
And please restart this application."
press_in_window Error Return
wait_tool_exit 15 || true
kill "$SIM_PID"; wait "$SIM_PID" || true; SIM_PID=""

echo "the main window: every field named, Download focused and default"
start_sim
start_tool
wait_for_log "check: ready, activeSet=1 upToDate=0" 20
# The user's window is the active one, as on a desktop.
xdotool windowfocus --sync "$(window_named "KORVEL QL-7 Update Tool")"
$walk main

echo "the About box opens from the menu key and closes with Escape"
press_in_main_window shift+F10
sleep 0.5
xdotool key --clearmodifiers a
$walk about-open
press_in_window About Escape
sleep 0.5
$walk about-closed
# Xvfb has no window manager to hand the activation back, as a desktop does.
xdotool windowfocus --sync "$(window_named "KORVEL QL-7 Update Tool")"
$walk main

echo "Download through its accessible action: the progress window says what it does"
$walk press-download
wait_for_log "download:" 20
$walk progress "Initializing..." "Please wait."
echo ok
