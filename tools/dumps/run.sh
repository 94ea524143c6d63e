#!/usr/bin/env bash
# Plays every script of the test corpus on the headless game and keeps what each printed, one
# file per script (its dumps, then its exit status), so that two builds can be compared byte for
# byte: a change that must not alter what the game computes leaves every file the same.
#
# Usage: tools/dumps/run.sh OUT [GAME]      the corpus on GAME (default build/dev/src/moonbrook)
#        tools/dumps/run.sh --against REF    REF (a commit, e.g. main) built in build/dumps-REF
#                                            and this tree's dev build, then compared
# Each script runs as the script tests run it: seed 1, an empty data folder, and the levels of
# its folder's levels/ (the shipped levels where there is none). Scripts that write screenshots
# (they name @OUT@) are left out.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$ROOT"

corpus() {
  find tests tools/dumps/scripts -type f -name '*.txt' \( -path '*scripts/*' -o -path '*Scripts/*' \
    -o -path '*corpus/script/*' \) -not -path '*/levels/*' 2>/dev/null | sort
}

play_all() {
  local out=$1 game=$2
  [ -x "$game" ] || { echo "dumps: no game at $game (build it first)" >&2; exit 2; }
  rm -rf "$out"
  mkdir -p "$out"
  local data="$out/.data" n=0
  while read -r script; do
    grep -q '@OUT@' "$script" && continue
    local dir levels name
    dir=$(dirname "$script")
    levels="$dir/levels"
    [ -d "$levels" ] || levels="$ROOT/assets/Levels"
    name=$(echo "${script%.txt}" | tr '/' '_')
    rm -rf "$data"
    local status=0
    "$game" --headless --seed 1 --data "$data" --levels "$levels" --script "$script" \
      >"$out/$name.out" 2>"$out/$name.err" || status=$?
    echo "exit $status" >>"$out/$name.out"
    n=$((n + 1))
  done < <(corpus)
  rm -rf "$data"
  echo "dumps: $n scripts played into $out"
}

if [ "${1:-}" = "--against" ]; then
  ref=${2:?usage: tools/dumps/run.sh --against REF}
  tree="$ROOT/build/dumps-$(echo "$ref" | tr '/' '_')"
  if [ ! -d "$tree" ]; then git worktree add --detach "$tree" "$ref" >/dev/null; fi
  git -C "$tree" checkout -q --detach "$ref"
  (cd "$tree" && cmake --preset dev >/dev/null && cmake --build --preset dev --target moonbrook >/dev/null)
  cmake --preset dev >/dev/null && cmake --build --preset dev --target moonbrook >/dev/null
  # The corpus is this tree's: the same scripts on both builds.
  play_all "$ROOT/build/dumps/before" "$tree/build/dev/src/moonbrook"
  play_all "$ROOT/build/dumps/after" "$ROOT/build/dev/src/moonbrook"
  if diff -r -q -x '*.err' "$ROOT/build/dumps/before" "$ROOT/build/dumps/after"; then
    echo "dumps: identical"
  else
    echo "dumps: DIFFERENT (diff -r build/dumps/before build/dumps/after)"
    exit 1
  fi
else
  out=${1:?usage: tools/dumps/run.sh OUT [GAME] | --against REF}
  play_all "$out" "${2:-$ROOT/build/dev/src/moonbrook}"
fi
