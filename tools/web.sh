#!/usr/bin/env bash
# Builds Moonbrook for the browser with Debian's emscripten and writes build/web/: index.html,
# page.js, moonbrook.js, moonbrook.wasm and the assets packed in moonbrook.data.
#
#   bash tools/web.sh               build
#   bash tools/web.sh --serve [N]   build, then serve build/web on localhost port N (default 8080)
#
# The SDL family for the browser comes from tools/web/sdl.sh (built once per machine, cached).
set -euo pipefail
cd "$(dirname "$0")/.."

serve=0
port=8080
case "${1:-}" in
--serve)
  serve=1
  port="${2:-8080}"
  ;;
"") ;;
*)
  echo "usage: bash tools/web.sh [--serve [PORT]]" >&2
  exit 2
  ;;
esac
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "tools/web.sh: the port must be a number from 1 to 65535, not '$port'" >&2
  exit 2
fi

start=$SECONDS
prefix=$(bash tools/web/sdl.sh | tail -1)
echo "web: SDL family ready in $((SECONDS - start)) s ($prefix)" >&2

# Debian's emscripten runs its optimiser on the machine's node with Debian's node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# The browser has no system fonts: the page ships the one the desktop build finds first.
font=$(fc-match -f '%{file}' 'DejaVu Sans:bold' 2>/dev/null || true)

out=build/web
work=build/web-cmake
emcmake cmake -S . -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOONBROOK_TESTS=OFF \
  -DMOONBROOK_BENCH=OFF -DMOONBROOK_WEB_SDL="$prefix" -DMOONBROOK_WEB_FONT="$font" >/dev/null
cmake --build "$work" --target moonbrook moonbrook_page
mkdir -p "$out"
for f in index.html page.js moonbrook.js moonbrook.wasm moonbrook.data; do
  cp -p "$work/src/$f" "$out/$f"
done
echo "web: build/web written in $((SECONDS - start)) s" >&2

if [ "$serve" = 1 ]; then
  echo "Serving Moonbrook at http://localhost:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
