#!/usr/bin/env bash
# cmake --install lays the programs and the vendor libraries out so that the
# installed tool finds the USB library next to it, through RUNPATH, and the
# simulator's only when LD_LIBRARY_PATH names its folder.
set -euo pipefail
: "${BUILD_DIR:?}"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/korvel-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null

for file in bin/korvel-update bin/korvel-update-cli bin/korvel-printer-sim lib/korvel/libPrnChan.so \
  lib/korvel/sim/libPrnChan.so lib/udev/rules.d/70-korvel-ql7.rules; do
  [[ -e "$prefix/$file" ]] || { echo "FAIL: $file not installed"; exit 1; }
done
readelf -d "$prefix/lib/korvel/libPrnChan.so" | grep -q 'NEEDED.*libusb-1.0' ||
  { echo "FAIL: the default library is not the USB one"; exit 1; }
if readelf -d "$prefix/lib/korvel/sim/libPrnChan.so" | grep -q 'libusb'; then
  echo "FAIL: the simulator's library is the USB one"
  exit 1
fi
grep -q 'ATTR{idVendor}=="1f0c", ATTR{idProduct}=="52a7", TAG+="uaccess"' "$prefix/lib/udev/rules.d/70-korvel-ql7.rules" ||
  { echo "FAIL: udev rule"; exit 1; }
for program in korvel-update korvel-update-cli; do
  dynamic=$(readelf -d "$prefix/bin/$program")
  grep -q 'RUNPATH.*\$ORIGIN/../lib/korvel' <<<"$dynamic" || { echo "FAIL: $program has no RUNPATH to lib/korvel: $dynamic"; exit 1; }
  if grep -q '(RPATH)' <<<"$dynamic"; then
    echo "FAIL: RPATH in $program would hide LD_LIBRARY_PATH"
    exit 1
  fi
done
echo ok
