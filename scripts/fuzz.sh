#!/bin/sh
# Fuzzes the vehicle file's decoder and record reader with libFuzzer for a while:
#   ./scripts/fuzz.sh [seconds]   (default 600)
# It needs clang (installed here when missing; the ordinary build and CI do not), builds into
# ./build-fuzz and keeps what it finds in ./build-fuzz/corpus.
set -e
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-600}"
if ! command -v clang++ >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -q --no-install-recommends clang libclang-rt-dev
fi
./scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DROTAF_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j2 --target fuzz_csv_records
mkdir -p build-fuzz/corpus
cp -n tests/fuzz/seeds/* build-fuzz/corpus/ 2>/dev/null || true
build-fuzz/bin/fuzz_csv_records -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -timeout=10 build-fuzz/corpus
