#!/usr/bin/env bash
# cmake --install lays the programs and the default vendor library out so that
# the installed tool finds the library next to it, through RUNPATH.
set -euo pipefail
: "${BUILD_DIR:?}"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/korvel-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null

for file in bin/korvel-update bin/korvel-update-cli bin/korvel-printer-sim lib/korvel/libPrnChan.so; do
  [[ -e "$prefix/$file" ]] || { echo "FAIL: $file not installed"; exit 1; }
done
for program in korvel-update korvel-update-cli; do
  dynamic=$(readelf -d "$prefix/bin/$program")
  grep -q 'RUNPATH.*\$ORIGIN/../lib/korvel' <<<"$dynamic" || { echo "FAIL: $program has no RUNPATH to lib/korvel: $dynamic"; exit 1; }
  if grep -q '(RPATH)' <<<"$dynamic"; then
    echo "FAIL: RPATH in $program would hide LD_LIBRARY_PATH"
    exit 1
  fi
done
echo ok
