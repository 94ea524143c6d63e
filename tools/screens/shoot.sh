#!/usr/bin/env bash
# Takes the game's screenshots in its own window, under a private Xvfb: each script in
# tools/screens/shots/ is played by the real game (`moonbrook --script`) and saves its PNG with the
# driver's `screenshot` command (the frame repainted at the 720 x 1280 logical size).
#
#   tools/screens/shoot.sh [--out DIR] [--game PROGRAM] [SHOT...]
#
# DIR defaults to docs/screenshots; SHOT names a script without .txt (all of them by default).
# Levels come from tools/screens/levels/SHOT/ when there is such a folder, else the shipped ones.
# Each shot starts from a fresh profile with seed 1, so the pictures repeat run after run.
#
# What only a real pointer can do (closing the house ad, which the game itself never sees) is
# done with xdotool: each line of SHOT.clicks is "X Y" in the 720 x 1280 screen, clicked once the
# script has printed as many dumps as the line's number.
#
# The pictures are made palette PNGs with pngquant when it is installed (a fifth of the size, and
# the eye can't tell), else kept as the game wrote them. Needs Xvfb, and xdotool for clicks.
set -euo pipefail
cd "$(dirname "$0")/../.."

out=docs/screenshots
game=""
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    --game) game="$2"; shift 2 ;;
    *) break ;;
  esac
done
if [ -z "$game" ]; then
  game="$(ls -t build*/src/moonbrook build/*/src/moonbrook 2>/dev/null | head -n1 || true)"
  [ -n "$game" ] || { echo "shoot.sh: no game built (cmake --build <dir>)" >&2; exit 2; }
fi
command -v Xvfb >/dev/null || { echo "shoot.sh: Xvfb is missing (bash tools/deps.sh)" >&2; exit 2; }
shots=("$@")
if [ ${#shots[@]} -eq 0 ]; then
  for f in tools/screens/shots/*.txt; do shots+=("$(basename "$f" .txt)"); done
fi
mkdir -p "$out"
out="$(cd "$out" && pwd)"

work="$(mktemp -d)"
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# SDL's software renderer draws the same pixels on every machine, so the pictures repeat exactly.
export SDL_RENDER_DRIVER=software

status=0
for shot in "${shots[@]}"; do
  script="tools/screens/shots/$shot.txt"
  [ -f "$script" ] || { echo "shoot.sh: no script $script" >&2; status=1; continue; }
  levels=()
  [ -d "tools/screens/levels/$shot" ] && levels=(--levels "tools/screens/levels/$shot")
  sed "s|@OUT@|$out|g" "$script" >"$work/$shot.txt"
  rm -rf "$work/data"
  clicks=()
  [ -f "tools/screens/shots/$shot.clicks" ] && mapfile -t clicks <"tools/screens/shots/$shot.clicks"
  : >"$work/$shot.out" # before the game starts: the loop below reads it at once
  "$game" --script "$work/$shot.txt" --data "$work/data" --seed 1 "${levels[@]}" >"$work/$shot.out" \
    2>"$work/$shot.err" &
  pid=$!
  done_clicks=0
  while kill -0 "$pid" 2>/dev/null; do
    dumps=$(wc -l <"$work/$shot.out")
    if [ "$done_clicks" -lt "${#clicks[@]}" ] && [ "$dumps" -gt "$done_clicks" ]; then
      read -r x y <<<"${clicks[$done_clicks]}"
      xdotool search --sync --pid "$pid" --name Moonbrook mousemove --window %1 "$x" "$y" click 1 >/dev/null
      done_clicks=$((done_clicks + 1))
    fi
    sleep 0.05
  done
  if wait "$pid"; then
    # A script may take several pictures: each it names.
    for name in $(grep -o '@OUT@/[^ ]*\.png' "$script" | sed 's|@OUT@/||'); do
      png="$out/$name"
      if command -v pngquant >/dev/null; then
        pngquant --quality 80-98 --speed 1 --strip --force --output "$work/q.png" "$png" && mv "$work/q.png" "$png"
      fi
      echo "$name  $(( $(stat -c %s "$png") / 1024 )) KB"
    done
  else
    echo "shoot.sh: $shot failed:" >&2
    grep -v "^moonbrook-timing" "$work/$shot.err" | tail -n 5 >&2
    status=1
  fi
done
exit "$status"
