#!/usr/bin/env bash
# Renders the program's icon (data/icons/morvel.svg, drawn by hand) into the files
# the packages take, and commits nothing itself: run it after changing the drawing.
#   data/icons/morvel.ico           the Windows program and its installer (16 to 256 pixels)
#   data/icons/morvel-{48,256}.png  the Linux desktop entry's sizes
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v rsvg-convert >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -q --no-install-recommends librsvg2-bin >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(16 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" data/icons/morvel.svg -o "$work/$size.png"
done
cp "$work/48.png" data/icons/morvel-48.png
cp "$work/256.png" data/icons/morvel-256.png
# An ICO file is a directory of images; each is stored as the PNG it is.
python3 - "$work" "${sizes[@]}" <<'PY'
import struct, sys
work, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
images = [open(f"{work}/{s}.png", "rb").read() for s in sizes]
out = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for size, data in zip(sizes, images):
    side = 0 if size >= 256 else size
    out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
open("data/icons/morvel.ico", "wb").write(out + b"".join(images))
PY
echo "data/icons: morvel.ico, morvel-48.png, morvel-256.png"
