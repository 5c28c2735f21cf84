#!/bin/sh
# Builds the program and starts it. A new database with the delivered content is
# created beside the program when there is none yet.
set -e
cd "$(dirname "$0")"
./scripts/build.sh
if [ ! -e build/bin/rotaf.db ]; then
  build/bin/rotaf-newdb build/bin/rotaf.db
fi
cd build/bin
exec ./rotaf "$@"
