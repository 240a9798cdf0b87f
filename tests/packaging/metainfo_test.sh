#!/usr/bin/env bash
# The AppStream metainfo: valid without the network, launching the desktop
# entry of the same id, and offering the tool for the printer's own USB ids.
#   $1 the source tree
set -euo pipefail
source_dir=$1
id=io.github.korvel_update.KorvelUpdate
metainfo="$source_dir/packaging/$id.metainfo.xml"
desktop="$source_dir/packaging/$id.desktop"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
desktop-file-validate "$desktop" || fail "desktop-file-validate"

grep -q "<id>$id</id>" "$metainfo" || fail "component id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable is not $id.desktop"

# The modalias must name the ids the USB library looks for.
ids=$(sed -n 's/.*k\(Vendor\|Product\)Id = 0x\([0-9A-Fa-f]\{4\}\);.*/\2/p' "$source_dir/link/PrinterUsbIds.h" | tr a-f A-F)
vendor=$(sed -n 1p <<<"$ids")
product=$(sed -n 2p <<<"$ids")
[[ -n $vendor && -n $product ]] || fail "no USB ids in link/PrinterUsbIds.h"
grep -q "<modalias>usb:v${vendor}p${product}d\*</modalias>" "$metainfo" || fail "no modalias usb:v${vendor}p${product}d*"
echo ok
