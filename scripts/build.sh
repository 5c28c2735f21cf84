#!/bin/sh
# Configures and builds into ./build (two parallel jobs: the machines have two cores).
# ccache is used when the machine has it; checkouts side by side share its cache.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then
  # The settings go into the launcher itself, so `cmake --build build` alone caches alike;
  # the sloppiness lets ccache cache sources compiled with a precompiled header.
  base="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
  cc="env;CCACHE_BASEDIR=$base;CCACHE_NOHASHDIR=1;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;ccache"
  LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=$cc -DCMAKE_C_COMPILER_LAUNCHER=$cc"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $LAUNCHER >/dev/null
cmake --build build -j2
