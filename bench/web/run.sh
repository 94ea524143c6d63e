#!/usr/bin/env bash
# The browser build's figures (bench/README.md, "Browser"): builds it, then measures it in
# headless Chromium. MOONBROOK_WEB_RUNS=n sets how many times the page is loaded (default 3).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/deps.sh web
bash tools/web.sh
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node bench/web/measure.js build/web
