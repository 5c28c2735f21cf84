#!/bin/sh
# Builds the Debian package into build-deb/ and, with --test, tries it in a throw-away Debian 12
# root made by mmdebstrap (as root; needs the Debian mirror):
#   - the package installs with apt-get on a bare system, every library it links resolves;
#   - its desktop entry starts the program to the login window, with a new private database in
#     the user's data folder;
#   - a newer build installs over it and keeps that database; removing it leaves the data.
#   ./scripts/package.sh [--test]
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --package
LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
  export CCACHE_NOHASHDIR=1
fi

# package RELEASE: builds rotaf_<version>-<RELEASE>_<arch>.deb
package() {
  cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DROTAF_BUILD_TESTS=OFF -DROTAF_PACKAGE_RELEASE="$1" $LAUNCHER >/dev/null
  cmake --build build-deb -j2
  (cd build-deb && cpack -G DEB >/dev/null)
}
package 1
[ "$1" = "--test" ] || { ls build-deb/*.deb; exit 0; }

# A newer build of the same program, to install over the first.
package 2
ls build-deb/*.deb
[ "$(id -u)" -eq 0 ] || { echo "package.sh --test: run as root (mmdebstrap, chroot)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pkg"
cp build-deb/rotaf_*-1_*.deb build-deb/rotaf_*-2_*.deb "$work/pkg/"
cp packaging/install-test.sh "$work/pkg/"
mmdebstrap --variant=apt --mode=root bookworm "$work/root" http://deb.debian.org/debian \
  --customize-hook="mkdir -p \"\$1/tmp/pkg\"" \
  --customize-hook="copy-in $work/pkg/. /tmp/pkg" \
  --customize-hook='chroot "$1" sh /tmp/pkg/install-test.sh'
echo "package.sh: the package installs, starts, upgrades and is removed as it should"
