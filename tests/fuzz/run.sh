#!/usr/bin/env bash
# Runs fuzz targets for SECONDS each on their seed corpora (a copy, so the repository's corpus
# only grows by hand). Usage: tests/fuzz/run.sh BUILD_DIR [SECONDS [TARGET...]]
# With no TARGET, every one: level settings script snapshot play sound datetime settings_file profile.
# CI runs each for 45 s; a change to a
# reader deserves the longer run on demand, e.g. ten minutes of the board snapshot reader:
#   tests/fuzz/run.sh build/fuzz 600 snapshot
# A finding is written to the current folder as crash-*/leak-*/timeout-*; replay it with
# BUILD_DIR/tests/fuzz/fuzz_TARGET FILE and add it to that reader's unit tests.
set -euo pipefail
build=${1:?build dir}
seconds=${2:-30}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(level settings script snapshot play sound datetime settings_file profile)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp -r "$here/corpus/$target/." "$work/$target/" 2>/dev/null || true
  echo "fuzz_$target: ${seconds}s"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$work/$target" 2>&1 | tail -n 3
done
