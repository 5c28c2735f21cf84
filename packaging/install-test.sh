#!/bin/sh
# Runs inside a throw-away Debian 12 root (scripts/package.sh --test): install, first start from
# the desktop entry, upgrade over itself, remove. Stops at the first thing that is not so.
set -e
export DEBIAN_FRONTEND=noninteractive
cd /tmp/pkg
say() { echo "install-test: $*"; }

say "install on a bare system"
apt-get install -y -q ./rotaf_*-1_*.deb
missing=$(ldd /usr/bin/rotaf /usr/bin/rotaf-newdb /usr/lib/*/qt6/plugins/platforms/libqxcb.so \
          /usr/lib/*/qt6/plugins/sqldrivers/libqsqlite.so | grep 'not found' || true)
[ -z "$missing" ] || { say "libraries missing: $missing"; exit 1; }
/usr/bin/rotaf --version
/usr/bin/rotaf --help | grep -q -- --data

say "what the test itself needs: a virtual X server and a window lister"
apt-get install -y -q --no-install-recommends xvfb xauth x11-utils
useradd -m club
entry=$(ls /usr/share/applications/*.desktop)
command=$(sed -n 's/^Exec=//p' "$entry")

# Starts the desktop entry's command as the user and waits for the login window.
start_to_login() {
  su club -c "LC_ALL=C.UTF-8 xvfb-run -a sh -c '$command & pid=\$!; for i in \$(seq 90); do
      if xwininfo -root -tree | grep -q 系统登录; then kill \$pid; exit 0; fi; sleep 1; done;
      kill \$pid; exit 1'" || { say "no login window"; exit 1; }
}

say "first start from $entry"
start_to_login
folder=/home/club/.local/share/Ostrivel/rotaf
[ -f "$folder/rotaf.db" ] || { say "no database in $folder"; exit 1; }
[ "$(stat -c %a "$folder")" = 700 ] || { say "data folder is $(stat -c %a "$folder")"; exit 1; }
[ "$(stat -c %a "$folder/rotaf.db")" = 600 ] || { say "database is $(stat -c %a "$folder/rotaf.db")"; exit 1; }
before=$(sha256sum "$folder/rotaf.db")

say "upgrade over itself"
apt-get install -y -q ./rotaf_*-2_*.deb
dpkg-query -W -f='${Version}\n' rotaf | grep -q -- '-2$'
[ "$(sha256sum "$folder/rotaf.db")" = "$before" ] || { say "the upgrade changed the database"; exit 1; }
start_to_login

say "remove"
apt-get remove -y -q rotaf
[ -f "$folder/rotaf.db" ] || { say "removing the program removed the data"; exit 1; }
say "all well"
