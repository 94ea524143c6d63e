#!/usr/bin/env bash
# Builds Moonbrook with its tests and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev
