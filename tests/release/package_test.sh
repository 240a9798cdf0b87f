#!/usr/bin/env bash
# The Debian packages: lintian, desktop-file-validate and appstreamcli find nothing to fault,
# and the tool unpacked into a scratch root finds its libraries there and runs
# as a user starts it.
#   BUILD_DIR  the release build tree, with its packages built (scripts/build-packages)
set -euo pipefail
: "${BUILD_DIR:?}"
KORVEL_UPDATE=unused
here=$(dirname "$0")
source "$here/../e2e/e2e-lib.sh"
source "$here/installed-tool-lib.sh"

tool_package=$(ls "$BUILD_DIR"/packages/korvel-update_*.deb)
sim_package=$(ls "$BUILD_DIR"/packages/korvel-printer-sim_*.deb)

echo "lintian: no errors or warnings"
if ! findings=$(lintian --fail-on error,warning "$tool_package" "$sim_package" 2>&1); then
  echo "$findings"
  fail "lintian"
fi

root="$WORK/root"
dpkg-deb -x "$tool_package" "$root"
dpkg-deb -x "$sim_package" "$root"

echo "desktop entry"
app_id=io.github.korvel_update.KorvelUpdate
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
echo "AppStream metainfo"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
[[ -f "$root/usr/share/icons/hicolor/scalable/apps/korvel-update.svg" ]] || fail "icon"
for page in korvel-update korvel-update-cli korvel-printer-sim; do
  [[ -f "$root/usr/share/man/man1/$page.1.gz" ]] || fail "manual page $page"
done
[[ -f "$root/usr/lib/udev/rules.d/70-korvel-ql7.rules" ]] || fail "udev rule"

start_display
check_installed_tool "$root/usr" lib
echo ok
