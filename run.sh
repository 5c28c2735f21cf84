#!/bin/sh
# Builds the program and starts it through its launcher, as the desktop menu does: a new
# database with the delivered content is created in the data folder when there is none yet
# (build/bin for a build; README.md, "Where files live"). Options go to the program (--data DIR).
set -e
cd "$(dirname "$0")"
./scripts/build.sh
exec build/bin/rotaf-start "$@"
