#!/usr/bin/env bash
# Makes the raster icons (180, 192 and 512 pixels) from the application mark
# ui/public/favicon.svg. Run after changing the mark; the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 180 192 512; do
  rsvg-convert -w "$size" -h "$size" ui/public/favicon.svg -o "ui/public/icon-$size.png"
done
