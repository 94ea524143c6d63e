#!/usr/bin/env bash
# Installs the Debian packages Moonbrook needs to build, test and play, if any are missing.
#   bash tools/deps.sh        the desktop build and its tests
#   bash tools/deps.sh web    the browser build and its test as well (emscripten, Chromium, Node)
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
          xvfb xauth xdotool clang libclang-rt-dev python3)
if [ "${1:-}" = web ]; then
  packages+=(emscripten dpkg-dev libfreetype-dev fontconfig chromium nodejs)
  # npm comes with some builds of node; Debian's own is asked for only when there is none.
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
