#!/usr/bin/env bash
# Renders the scalable icon into the fixed PNG sizes kept beside it, so the
# installed program and menus need no SVG image plugin. A maintainer tool:
# run it after changing the SVG and commit the PNGs; the build only copies
# them. Needs rsvg-convert (Debian's librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
id=org.virmeta.Virmeta
svg=$here/../$id.svg
sizes=(16 24 32 48 64 128 256)

command -v rsvg-convert >/dev/null ||
  { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }

for size in "${sizes[@]}"; do
  dir=$here/hicolor/${size}x${size}/apps
  mkdir -p "$dir"
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$dir/$id.png" "$svg"
done
