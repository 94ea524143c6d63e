#!/bin/bash
# Contact sheet of every sprite as the game's loader draws it: bash tools/art/contact_sheet.sh OUT.png [SIZE] [GLOB]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-/tmp/moonbrook_sheet.png}"
size="${2:-96}"
glob="${3:-*}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
python3 "$here/check_sprites.py" "$tmp" "$size" "$here"/../../assets/sprites/$glob.svg
/usr/bin/montage -background '#1a2547' -fill '#cfe0ff' -pointsize 10 -label '%t' "$tmp"/*.png \
    -tile 10x -geometry "${size}x${size}+4+4" "$out"
echo "$out"
