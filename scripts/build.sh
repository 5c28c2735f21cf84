#!/bin/sh
# Configures and builds into ./build (two parallel jobs: the machines have two cores).
# ccache is used when the machine has it; checkouts side by side share its cache.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
  export CCACHE_NOHASHDIR=1
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $LAUNCHER >/dev/null
cmake --build build -j2
