#!/bin/sh
# Renders the PNG sizes of the icon from rotaf.svg (needs rsvg-convert, Debian librsvg2-bin).
# The PNGs are kept in the repository, so building needs nothing of this.
set -e
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w $size -h $size rotaf.svg -o rotaf-$size.png
done
