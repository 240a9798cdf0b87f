#!/usr/bin/env bash
# A printer that stops taking DATA1: the transfer is held to its 120 s limit and
# the run ends with the time-out's own exit status.
source "$(dirname "$0")/cli-lib.sh"
start_sim --fault stop-reading=DATA1:1048576

started=$SECONDS
expect_status 8 run_cli --download
echo "  the stalled run took $((SECONDS - started)) s"
[[ "$(cat "$TOOL_LOG")" == *$'Error\n  Failed! Time out Error!\n'* ]] || fail "message: $(cat "$TOOL_LOG")"
bytes=$(sim_data_bytes DATA1)
((bytes >= 1048576 && bytes < 2974528)) || fail "DATA1 bytes $bytes"
[[ "$(sim_commands | grep -c 'prepare DATA2')" == 0 ]] || fail "DATA2 was sent"
echo ok
