#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each on its seed corpus (a copy, so the repository's corpus
# only grows by hand). Usage: tests/fuzz/run.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?build dir}
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in level settings script; do
  mkdir -p "$work/$target"
  cp -r "$here/corpus/$target/." "$work/$target/" 2>/dev/null || true
  echo "fuzz_$target: ${seconds}s"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$work/$target" 2>&1 | tail -n 3
done
