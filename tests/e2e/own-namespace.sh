#!/usr/bin/env bash
# Runs a command in a network namespace of its own. The front ends' single-instance
# names are abstract sockets, which belong to a network namespace: end-to-end runs
# in namespaces of their own run side by side, and never meet a copy of the tool
# that someone else runs on this machine. Nothing in them needs the network.
set -euo pipefail
if ! unshare --map-current-user --net true 2>/dev/null; then
  echo "own-namespace: 'unshare --map-current-user --net' is refused here; the end-to-end" \
    "tests need unprivileged user namespaces (sysctl kernel.unprivileged_userns_clone=1)" >&2
  exit 1
fi
# Nor the desktop session's bus, if the run has one: a test that needs a bus starts its own.
unset DBUS_SESSION_BUS_ADDRESS
exec unshare --map-current-user --net -- "$@"
