#!/usr/bin/env bash
# Builds the SDL2 family for the browser, once per machine, as static WebAssembly libraries.
#
# The sources are Debian's source packages of the very versions the desktop build links, built
# with Debian's emscripten; emscripten's own ports would download them, which a closed machine
# cannot. The result lands in a cache outside the clone keyed by every version that goes into it,
# so a second run (or a second clone) only prints where it is.
#
#   bash tools/web/sdl.sh            builds if missing, then prints the prefix
#   MOONBROOK_WEB_CACHE=dir          the cache's root (default: $XDG_CACHE_HOME or ~/.cache)
#   MOONBROOK_WEB_JOBS=n             parallel compile jobs (default: every core)
set -euo pipefail

# Bump when the recipe below changes what it builds.
recipe=1

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

version_of() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null; }

bash "$(dirname "$0")/../deps.sh" web

sdl=$(version_of libsdl2-dev)
img=$(version_of libsdl2-image-dev)
ttf=$(version_of libsdl2-ttf-dev)
mix=$(version_of libsdl2-mixer-dev)
ft=$(version_of libfreetype-dev)
em=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\).*/\1/p')
key="em$em-sdl$sdl-img$img-ttf$ttf-mix$mix-ft$ft-r$recipe"
root="${MOONBROOK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/moonbrook/web}"
prefix="$root/$key"
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi

jobs="${MOONBROOK_WEB_JOBS:-$(nproc)}"
work="$root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
start=$SECONDS
stage() { echo "web sdl: $1 at $((SECONDS - start)) s" >&2; }

# apt-get source needs a source entry for the suites the binaries come from; one is derived from
# the machine's own binary entries so the sources match them exactly.
if ! apt-get source --print-uris -qq libsdl2="$sdl" >/dev/null 2>&1; then
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "${f##*/}" != moonbrook-deb-src.sources ] || continue
    grep -qi '^Types:.*\bdeb\b' "$f" || continue
    sed 's/^Types:.*/Types: deb-src/I' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  [ -s "$tmp" ] && $sudo install -m 644 "$tmp" /etc/apt/sources.list.d/moonbrook-deb-src.sources
  : >"$tmp"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && [ "${f##*/}" != moonbrook-deb-src.list ] || continue
    sed -n 's/^deb /deb-src /p' "$f" >>"$tmp"
  done
  [ -s "$tmp" ] && $sudo install -m 644 "$tmp" /etc/apt/sources.list.d/moonbrook-deb-src.list
  rm -f "$tmp"
  $sudo apt-get update -qq
fi
stage "sources listed"

cd "$work"
# Downloading as root warns that the sandbox user cannot reach the folder; it is harmless.
apt-get source -qq libsdl2="$sdl" libsdl2-image="$img" libsdl2-ttf="$ttf" libsdl2-mixer="$mix" \
  freetype="$ft" >/dev/null 2>&1 || apt-get source -qq libsdl2="$sdl" libsdl2-image="$img" \
  libsdl2-ttf="$ttf" libsdl2-mixer="$mix" freetype="$ft"
stage "sources unpacked"

dir_of() { find "$work" -maxdepth 1 -type d -name "$1" | head -1; }

# One static library: configure with emscripten's CMake wrapper, build, install into the prefix.
build() {
  local name=$1 src=$2
  shift 2
  emcmake cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.configure.log" 2>&1 ||
    { cat "$work/$name.configure.log" >&2; return 1; }
  cmake --build "$work/build-$name" -j "$jobs" >"$work/$name.build.log" 2>&1 ||
    { tail -50 "$work/$name.build.log" >&2; return 1; }
  cmake --install "$work/build-$name" >/dev/null
  stage "$name built"
}

build sdl2 "$(dir_of 'libsdl2-2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
build freetype "$(dir_of 'freetype-2*')" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# Pictures: PNG through the bundled stb reader, SVG through the bundled nanosvg; nothing else.
build sdl2_image "$(dir_of 'libsdl2-image-2*')" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF
build sdl2_ttf "$(dir_of 'libsdl2-ttf-2*')" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF
# The game mixes raw samples it decoded itself: the mixer needs no decoders.
build sdl2_mixer "$(dir_of 'libsdl2-mixer-2*')" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_WAVE=ON

rm -rf "$work"
touch "$prefix/.done"
stage "done"
echo "$prefix"
