#!/bin/sh
# Installs the build into a throw-away root (DESTDIR) and checks what lands where; then starts
# the installed launcher for a data folder that does not exist yet, under a virtual X server,
# and waits for the login window: the launcher made the database, private, in a private folder.
#   install_and_start.sh BUILD PREFIX BINDIR LIBDIR APP_ID
set -e
build=$1 prefix=$2 bindir=$3 libdir=$4 id=$5
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "install_and_start: $*" >&2; exit 1; }

DESTDIR="$root/image" cmake --install "$build" >/dev/null
p="$root/image$prefix"
for f in "$bindir/rotaf" "$bindir/rotaf-newdb" "$bindir/rotaf-start" "$libdir/rotaf/libZQ_ISP.so" \
         share/rotaf/translations/qtbase_zh_CN.qm "share/applications/$id.desktop" \
         "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/scalable/apps/$id.svg" \
         "share/icons/hicolor/48x48/apps/$id.png" "share/icons/hicolor/256x256/apps/$id.png"; do
  [ -f "$p/$f" ] || fail "not installed: $f"
done
[ -x "$p/$bindir/rotaf-start" ] || fail "the launcher is not executable"
# Nothing installed looks for libraries in the build tree.
for f in "$p/$bindir/rotaf" "$p/$bindir/rotaf-newdb" "$p/$libdir/rotaf/libZQ_ISP.so"; do
  if readelf -d "$f" | grep -E 'R(UN)?PATH' | grep -q -F "$build"; then fail "$f searches $build"; fi
done
grep -q '^Exec=rotaf-start$' "$p/share/applications/$id.desktop" || fail "the desktop entry does not start the launcher"

data="$root/home/club data/rotaf"
export XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/share" QT_QPA_PLATFORM=xcb
xvfb-run -a sh -c '"$0" --data "$1" & pid=$!
  for i in $(seq 60); do
    if xwininfo -root -tree | grep -q 系统登录; then kill $pid; wait $pid; exit 0; fi
    kill -0 $pid 2>/dev/null || exit 1
    sleep 1
  done
  kill $pid; exit 1' "$p/$bindir/rotaf-start" "$data" || fail "the launcher did not reach the login window"
[ -f "$data/rotaf.db" ] || fail "no database in $data"
[ "$(stat -c %a "$data")" = 700 ] || fail "the data folder is $(stat -c %a "$data")"
[ "$(stat -c %a "$data/rotaf.db")" = 600 ] || fail "the database is $(stat -c %a "$data/rotaf.db")"
echo "install_and_start: installed, started to the login window, database private"
