#!/usr/bin/env bash
# Runs the game's window (the demo scene by default) in a 720x1280 Xvfb and reports what the
# window backend is measured on: how soon the window is mapped and the first frame presented
# after the process starts, resident memory, and CPU while it runs.
#
#   tools/screens/run.sh [--seconds N] [--warmup N] [--shot FILE] [--] [PROGRAM [ARGS...]]
#   tools/screens/run.sh --launches N [--] [PROGRAM [ARGS...]]
#   tools/screens/run.sh --still|--drag|--sweep [--] [GAME]
#
# --launches starts the program N times, each until its first frame is presented, and prints the
# median and the spread (least to most) of the times to the mapped window and to the first frame.
# --still, --drag and --sweep play the game (build-*/src/moonbrook by default) through a script of
# tools/screens/measure/: a still board, measured over 10 s; a drag every half second (swaps that
# make no line), measured over its 20 drags; or a double colour-bomb sweep, each of whose frames
# is timed (the CPU of the whole process). Each reports the most memory resident.
#
# PROGRAM defaults to the demo (build-*/tools/screens/moonbrook_demo, or $MOONBROOK_DEMO). The
# demo takes --effects (the sweep), --banner, --house-ad and --assets DIR. A program that prints
# "moonbrook-timing: first-frame <epoch ms>" on stderr when MOONBROOK_TIMING is set (the window
# backend does) gets its first frame timed. Needs Xvfb and xdotool (tools/deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=10
warmup=3
shot=""
launches=0
measure=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --shot) shot="$2"; shift 2 ;;
    --launches) launches="$2"; shift 2 ;;
    --still) measure=still; shift ;;
    --sweep) measure=sweep; shift ;;
    --drag) measure=drag; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ] && [ -n "$measure" ]; then
  game="$(ls -t build*/src/moonbrook build/*/src/moonbrook 2>/dev/null | head -n1 || true)"
  [ -n "$game" ] || { echo "run.sh: no game built (cmake --build <dir>)" >&2; exit 2; }
  set -- "$game"
fi
if [ $# -eq 0 ]; then
  demo="${MOONBROOK_DEMO:-$(ls -t build*/tools/screens/moonbrook_demo build/*/tools/screens/moonbrook_demo 2>/dev/null | head -n1 || true)}"
  if [ -z "$demo" ]; then
    echo "run.sh: no demo built (cmake --build <dir> --target moonbrook_demo)" >&2
    exit 2
  fi
  set -- "$demo"
fi

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (bash tools/deps.sh)" >&2; exit 2; }
done

# A free display number.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
work="$(mktemp -d)"
Xvfb ":$n" -screen 0 720x1280x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
export DISPLAY=":$n"

ms() { echo $(( $(date +%s%N) / 1000000 )); }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

stamp() { awk -v k="$1" '$1 == "moonbrook-timing:" && $2 == k {split($3, a, "."); print a[1]; exit}' "$work/stderr"; }
since() { local t; t=$(stamp "$1"); if [ -n "$t" ]; then echo $(( t - start )); else echo "?"; fi; }

if [ "$launches" -gt 0 ]; then
  # Launch after launch, each ended once its first frame is out; the backend's own stamps.
  : >"$work/launches"
  for i in $(seq "$launches"); do
    start=$(ms)
    SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" MOONBROOK_TIMING=1 "$@" 2>"$work/stderr" >/dev/null &
    app=$!
    for _ in $(seq 500); do
      grep -q "moonbrook-timing: first-frame" "$work/stderr" && break
      kill -0 "$app" 2>/dev/null || break
      sleep 0.01
    done
    echo "$(since window-shown) $(since first-frame)" >>"$work/launches"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=""
    sleep 0.2
  done
  summary() { # column of $work/launches -> "median ms (least-most)"
    awk -v c="$1" '{print $c}' "$work/launches" | grep -v '?' | sort -n |
      awk '{v[NR] = $1} END {if (NR == 0) {print "?"; exit} printf "%d ms (%d-%d, %d launches)\n", v[int((NR + 1) / 2)], v[1], v[NR], NR}'
  }
  echo "window mapped:  $(summary 1)"
  echo "first frame:    $(summary 2)"
  exit 0
fi

if [ -n "$measure" ]; then
  sed "s|@OUT@|$work|g" "tools/screens/measure/$measure.txt" >"$work/script.txt"
  # The sweep times each frame; the still board only its whole stretch, so that a stamp written
  # every frame does not count against it.
  timing=frames
  [ "$measure" = sweep ] || timing=1
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" MOONBROOK_TIMING=$timing "$@" --script "$work/script.txt" \
    --levels tools/screens/measure/levels --data "$work/data" --seed 1 >/dev/null 2>"$work/stderr" &
  app=$!
  hwm=0
  while kill -0 "$app" 2>/dev/null; do
    h=$(awk '/VmHWM/ {print $2}' "/proc/$app/status" 2>/dev/null || true)
    [ -n "$h" ] && hwm=$h
    sleep 0.2
  done
  if ! wait "$app"; then
    app=""
    echo "run.sh: the $measure script failed:" >&2
    grep -v "moonbrook-timing" "$work/stderr" | tail -n 5 >&2
    exit 1
  fi
  app=""
  # Stamps: "moonbrook-timing: WHAT WALL_MS cpu MAIN_MS PROCESS_MS"; measured from the end of
  # the first screenshot to the start of the second.
  awk -v mode="$measure" -v hwm="$hwm" '
    $1 != "moonbrook-timing:" { next }
    $2 == "screenshot-done" && shots == 0 { shots = 1; w0 = $3; p0 = $6; last = $6; lastMain = $5; next }
    $2 == "screenshot-start" && shots == 1 { shots = 2; w1 = $3; p1 = $6; next }
    $2 == "frame" && shots == 1 { n++; d[n] = $6 - last; m[n] = $5 - lastMain; last = $6; lastMain = $5 }
    function median(a, k,   i, j, t) {
      for (i = 2; i <= k; i++) { t = a[i]; for (j = i - 1; j > 0 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
      return a[int((k + 1) / 2)]
    }
    END {
      if (shots < 2 || (mode == "sweep" && n == 0)) { print "run.sh: no measured stretch in the run" > "/dev/stderr"; exit 1 }
      if (mode == "still")
        printf "still board:    %.2f %% of one core over %.1f s\n", 100 * (p1 - p0) / (w1 - w0), (w1 - w0) / 1000
      else if (mode == "drag")
        printf "drag:           %.2f %% of one core over %.1f s\n", 100 * (p1 - p0) / (w1 - w0), (w1 - w0) / 1000
      else {
        mm = median(m, n); md = median(d, n)
        printf "sweep:          %.2f ms CPU a frame, median of %d frames (p90 %.2f ms, most %.2f ms; main thread %.2f ms)\n", md, n, d[int(n * 0.9 + 0.5)], d[n], mm
        printf "sweep worst:    %.2f ms CPU in its dearest frame\n", d[n]
      }
      printf "resident:       %d MB at most\n", hwm / 1024
    }' "$work/stderr"
  grep "moonbrook-timing: caches" "$work/stderr" | tail -n 1 | sed 's/^moonbrook-timing: /                /' || true
  # MOONBROOK_STAMPS=FILE keeps every stamp of the run (each frame's pixels, build and paint).
  if [ -n "${MOONBROOK_STAMPS:-}" ]; then grep "moonbrook-timing" "$work/stderr" >"$MOONBROOK_STAMPS"; fi
  exit 0
fi

start=$(ms)
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" MOONBROOK_TIMING=1 "$@" 2>"$work/stderr" &
app=$!
# Seen from outside: poll for the mapped window (xdotool's own --sync polls too slowly).
mapped="?"
for _ in $(seq 2000); do
  if xdotool search --onlyvisible --name Moonbrook >/dev/null 2>&1; then
    mapped=$(( $(ms) - start ))
    break
  fi
  kill -0 "$app" 2>/dev/null || break
done
sleep "$warmup"
if ! kill -0 "$app" 2>/dev/null; then
  echo "run.sh: the program ended early:" >&2
  cat "$work/stderr" >&2
  exit 1
fi
t0=$(ticks "$app")
sleep "$seconds"
t1=$(ticks "$app")
hz=$(getconf CLK_TCK)
rss=$(awk '/VmRSS/ {print $2}' "/proc/$app/status")
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$app/status")
if [ -n "$shot" ]; then
  if command -v import >/dev/null && import -version >/dev/null 2>&1; then
    import -window root "$shot"
  else
    xwd -root -silent >"$work/root.xwd" 2>/dev/null && convert "xwd:$work/root.xwd" "$shot" 2>/dev/null ||
      echo "run.sh: no screenshot tool here (ImageMagick's import)" >&2
  fi
fi
# CPU used by then: the main thread's and the whole process's (the sound loader runs beside it).
cpuat() { awk -v k="$1" '$1 == "moonbrook-timing:" && $2 == k && $4 == "cpu" {printf "%.0f/%.0f", $5, $6; exit}' "$work/stderr"; }
shown_ms=$(since window-shown)
first_ms=$(since first-frame)
cpu=$(awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.1f", 100 * d / hz / s}')
echo "window mapped:  ${shown_ms} ms after start (seen by xdotool at ${mapped} ms), cpu $(cpuat window-shown) ms"
echo "                main $(since backend-start) ms, video $(since video-ready) ms, backend ready $(since backend-ready) ms"
echo "first frame:    ${first_ms} ms after start (its painting began at $(since first-render) ms), cpu $(cpuat first-frame) ms"
echo "resident:       $((rss / 1024)) MB now, $((hwm / 1024)) MB at most"
echo "cpu:            ${cpu} % of one core over ${seconds} s (after ${warmup} s)"
grep "moonbrook-timing: caches" "$work/stderr" | tail -n 1 | sed 's/^moonbrook-timing: /                /' || true
grep -v "moonbrook-timing" "$work/stderr" | head -n 20 >&2 || true
