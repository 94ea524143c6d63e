#!/usr/bin/env bash
# The long monkey run: every seed for an hour of game time, built with AddressSanitizer and
# UndefinedBehaviorSanitizer, seeds side by side; beside them, seed 1 in the game's window under a
# private Xvfb for ten minutes (every frame drawn, in real time). Writes a report (one row per
# run) and, for a failing one, its replay script next to it.
#   tools/monkey/long-run.sh [--seeds N] [--seconds T] [--window-seconds W] [--jobs J] [--out FILE]
set -euo pipefail
cd "$(dirname "$0")/../.."

seeds=20 seconds=3600 window_seconds=600 jobs=$(nproc) out=docs/monkey/report.md
while [ $# -gt 0 ]; do
    case "$1" in
        --seeds) seeds=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --window-seconds) window_seconds=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        *) echo "usage: $0 [--seeds N] [--seconds T] [--window-seconds W] [--jobs J] [--out FILE]" >&2; exit 2 ;;
    esac
done

cmake --preset asan > /dev/null
cmake --build --preset asan --target moonbrook-monkey
monkey=build/asan/tools/monkey/moonbrook-monkey
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

started=$(date +%s)
window_pid=""
if [ "$window_seconds" -gt 0 ]; then
    command -v Xvfb >/dev/null || { echo "long-run.sh: Xvfb is missing (bash tools/deps.sh)" >&2; exit 2; }
    exec 3<> "$work/display"
    Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    (DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy \
        "$monkey" --window --seeds 1 --first 1 --seconds "$window_seconds" > "$work/window.txt" 2>&1
     echo "exit $?" >> "$work/window.txt") &
    window_pid=$!
fi
seq 1 "$seeds" | xargs -P "$jobs" -I{} sh -c \
    '"$1" --seeds 1 --first "$2" --seconds "$3" > "$4/seed$2.txt" 2>&1; echo "exit $?" >> "$4/seed$2.txt"' \
    _ "$monkey" {} "$seconds" "$work"
[ -z "$window_pid" ] || wait "$window_pid"
ended=$(date +%s)

mkdir -p "$(dirname "$out")"
failed=0
{
    echo "# Monkey run"
    echo
    echo "$seeds seeds × $seconds s of game time headless, and seed 1 for $window_seconds s in the window (Xvfb,"
    echo "software renderer, dummy audio), AddressSanitizer + UndefinedBehaviorSanitizer build"
    echo "(\`build/asan\`), commit $(git rev-parse --short HEAD), $(date -u +%Y-%m-%d), $((ended - started)) s of"
    echo "wall time on $(nproc) cores. Made by \`tools/monkey/long-run.sh\`."
    echo
    echo "| seed | result | game s | actions | settles checked | levels started | moves | won | lost | s in play |"
    echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
    runs=$(seq 1 "$seeds")
    [ -z "$window_pid" ] || runs="$runs window"
    for run in $runs; do
        s=$run name=seed$run
        [ "$run" = window ] && s=1 name=window
        f=$work/$name.txt
        line=$(grep -m1 "^seed $s:" "$f" || true)
        [ "$run" = window ] && line=${line/#seed 1:/seed 1 (window):}
        status=$(grep -m1 "^exit " "$f" | cut -d' ' -f2)
        if [ -z "$line" ] || [ "$status" != 0 ]; then
            failed=$((failed + 1))
            cp "$f" "$(dirname "$out")/$name-failure.txt"
        fi
        # "seed 1: ok, 3602 s of game time, 4572 actions, 1063 settles, 33 levels started, 373 moves, 1 won, 32 lost; …"
        playing=$(echo "$line" | grep -o ' Playing [0-9]*' | cut -d' ' -f3 || true)
        echo "$line" | sed -E 's/^seed ([^:]+): ([A-Za-z]+), ([0-9]+) s of game time, ([0-9]+) actions, ([0-9]+) settles, ([0-9]+) levels started, ([0-9]+) moves, ([0-9]+) won, ([0-9]+) lost.*/| \1 | \2 | \3 | \4 | \5 | \6 | \7 | \8 | \9 | '"${playing:-0}"' |/'
        [ -n "$line" ] || echo "| $s | no result (exit $status) | | | | | | | | |"
    done
    echo
    total=$seeds
    [ -z "$window_pid" ] || total=$((seeds + 1))
    echo "$((total - failed)) passed, $failed failed."
} > "$out"
cat "$out"
[ "$failed" = 0 ]
