#!/bin/sh
# Installs the Debian packages the program, its tests and its benchmark need.
# Idempotent: does nothing when everything is already there.
#   --package: also what scripts/package.sh needs (dpkg-shlibdeps, the throw-away root).
set -e
PKGS="cmake g++ make ccache pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
libsqlite3-dev sqlite3 libzstd-dev libpq-dev postgresql pgloader libicu-dev libsodium-dev libcurl4-openssl-dev fonts-wqy-microhei poppler-utils python3 python3-xlrd python3-icalendar
libfreexl-dev unrtf xvfb xauth x11-utils qt6-translations-l10n qt6-svg-dev desktop-file-utils appstream
kannel kannel-extras"
[ "$1" = "--package" ] && PKGS="$PKGS dpkg-dev file mmdebstrap"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends $missing
