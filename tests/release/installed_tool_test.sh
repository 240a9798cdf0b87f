#!/usr/bin/env bash
# The tool as cmake --install lays it out, started as a user would. Runs against
# a release build: under the sanitizers the loader would not use the tool's
# RUNPATH for the library.
#   BUILD_DIR  the release build tree
set -euo pipefail
: "${BUILD_DIR:?}"
KORVEL_UPDATE=unused
here=$(dirname "$0")
source "$here/../e2e/e2e-lib.sh"
source "$here/installed-tool-lib.sh"

prefix="$WORK/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
start_display
check_installed_tool "$prefix" lib
echo ok
