#!/usr/bin/env bash
# Builds Moonbrook in Release and launches it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target moonbrook
exec ./build/release/src/moonbrook "$@"
