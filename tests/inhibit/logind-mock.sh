# A private system bus with python3-dbusmock's logind on it, for the sleep
# inhibitor's tests. Sourced; needs WORK (a scratch folder) and leaves
# DBUS_SYSTEM_BUS_ADDRESS exported. stop_logind_mock ends both processes.

# Debian's interpreter: dbusmock is installed for it, not for another python3 on PATH.
LOGIND_PYTHON=/usr/bin/python3
BUS_PID=""
MOCK_PID=""

logind_call() {
  dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 "$@"
}

start_logind_mock() {
  local socket="$WORK/system_bus_socket"
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$socket" >"$WORK/bus.log" 2>&1 &
  BUS_PID=$!
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$socket"
  for _ in $(seq 100); do
    [[ -S "$socket" ]] && break
    sleep 0.05
  done
  [[ -S "$socket" ]] || { echo "no private system bus: $(cat "$WORK/bus.log")" >&2; return 1; }
  "$LOGIND_PYTHON" -m dbusmock --system --template logind -l "$WORK/logind.log" >"$WORK/mock.out" 2>&1 &
  MOCK_PID=$!
  for _ in $(seq 100); do
    logind_call org.freedesktop.login1.Manager.ListInhibitors >/dev/null 2>&1 && return 0
    kill -0 "$MOCK_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "logind mock did not start: $(cat "$WORK/mock.out")" >&2
  return 1
}

stop_logind_mock() {
  [[ -n "$MOCK_PID" ]] && kill "$MOCK_PID" 2>/dev/null || true
  [[ -n "$BUS_PID" ]] && kill "$BUS_PID" 2>/dev/null || true
  MOCK_PID=""
  BUS_PID=""
}

# The inhibitors logind holds, one "what|who|why|mode" line each.
logind_inhibitors() {
  logind_call org.freedesktop.login1.Manager.ListInhibitors |
    awk -F'"' '/string/ { fields[++n] = $2 } /uint32/ && n >= 4 { print fields[1] "|" fields[2] "|" fields[3] "|" fields[4]; n = 0 }'
}

# How often Inhibit was called: one line in the mock's log per call.
logind_inhibit_calls() {
  grep -c ' Inhibit "' "$WORK/logind.log" || true
}

# From now on logind refuses every inhibitor lock.
logind_refuse_inhibit() {
  logind_call org.freedesktop.DBus.Mock.AddMethod string:org.freedesktop.login1.Manager string:Inhibit \
    string:ssss string:h \
    string:'raise dbus.exceptions.DBusException("Access denied", name="org.freedesktop.DBus.Error.AccessDenied")' \
    >/dev/null
}
