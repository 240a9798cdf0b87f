#!/usr/bin/env bash
# Runs a command with DBUS_SYSTEM_BUS_ADDRESS naming a private bus on which
# python3-dbusmock plays logind, and KORVEL_LOGIND_MOCK=1 telling it so.
set -euo pipefail
WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvel-logind.XXXXXX")
source "$(dirname "$0")/logind-mock.sh"
finish() {
  local status=$?
  stop_logind_mock
  wait 2>/dev/null || true
  rm -rf "$WORK"
  exit "$status"
}
trap finish EXIT
start_logind_mock
KORVEL_LOGIND_MOCK=1 "$@"
