#!/usr/bin/env bash
# The browser test: installs what it needs (Debian's packages; the one npm package from its
# lockfile), builds the web version and plays the game in headless Chromium (tests/web/play.test.js).
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/deps.sh web
start=$SECONDS
bash tools/web.sh
echo "web test: built in $((SECONDS - start)) s"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
echo "web test: puppeteer-core installed at $((SECONDS - start)) s"
node tests/web/play.test.js build/web
echo "web test: done in $((SECONDS - start)) s"
