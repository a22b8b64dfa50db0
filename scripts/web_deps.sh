#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2 and its image, font and sound libraries,
# FreeType, HarfBuzz) for WebAssembly from Debian's own source packages, at the versions the
# desktop build uses, into one cached prefix. Emscripten's ports download from the internet;
# these come through apt, checked against the signed archive index.
#
# Usage: scripts/web_deps.sh PREFIX   (run by scripts/web.sh; needs emscripten and dpkg-dev)
# The prefix holds a stamp of the versions it was built from; it is rebuilt when any differs.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(realpath -m "$1")
jobs=${MORVEL_WEB_JOBS:-4}

# Each source package at the version of the desktop's -dev package.
declare -A dev=(
  [libsdl2]=libsdl2-dev [libsdl2-ttf]=libsdl2-ttf-dev [libsdl2-image]=libsdl2-image-dev
  [libsdl2-mixer]=libsdl2-mixer-dev [freetype]=libfreetype-dev [harfbuzz]=libharfbuzz-dev
)
stamp="emscripten $(dpkg-query -W -f='${Version}' emscripten) script $(sha1sum "$0" | cut -c1-12)"
declare -A version
for src in "${!dev[@]}"; do
  version[$src]=$(dpkg-query -W -f='${source:Version}' "${dev[$src]}")
  stamp+=" $src=${version[$src]}"
done
if [ -f "$prefix/stamp" ] && [ "$(cat "$prefix/stamp")" = "$stamp" ]; then
  echo "web_deps: libraries up to date in $prefix"
  exit 0
fi

work="$prefix.work"
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work/logs"
echo "web_deps: building into $prefix (logs in $work/logs)"

unpack() {  # source package -> folder under $work
  local src=$1 dir="$work/src-$1"
  (cd "$work" && apt-get source --download-only -q "$src=${version[$src]}" >/dev/null 2>&1) ||
    { echo "web_deps: apt cannot fetch the source of $src ${version[$src]} (run scripts/fetch_box2d.sh as root once)" >&2; return 1; }
  local dsc
  dsc=$(ls "$work/${src}_"*.dsc | head -1)
  dpkg-source -x "$dsc" "$dir" >/dev/null 2>&1
}

build() {  # name, cmake options...
  local name=$1; shift
  local log="$work/logs/$name.log"
  if ! { emcmake cmake -S "$work/src-$name" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
           -DBUILD_SHARED_LIBS=OFF "$@" &&
         cmake --build "$work/build-$name" -j"$jobs" && cmake --install "$work/build-$name"; } >"$log" 2>&1; then
    echo "web_deps: $name failed; the end of $log:" >&2
    tail -20 "$log" >&2
    return 1
  fi
  echo "web_deps: $name built"
}

# Waits for every job named; fails when any failed.
waitAll() {
  local ok=1 pid
  for pid in "$@"; do wait "$pid" || ok=0; done
  ((ok))
}

pids=()
for src in "${!dev[@]}"; do unpack "$src" & pids+=($!); done
waitAll "${pids[@]}"

sdl2() {
  build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
fonts() {
  build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &&
  build harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF \
    -DHB_BUILD_TESTS=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF
}
# SDL's configure checks one thing at a time; the fonts build meanwhile.
sdl2 & s=$!
fonts & f=$!
waitAll $s $f

sdl=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
build libsdl2-ttf "${sdl[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF & t=$!
build libsdl2-mixer "${sdl[@]}" -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_SAMPLES=OFF & m=$!
build libsdl2-image "${sdl[@]}" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF & i=$!
waitAll $t $m $i

echo "$stamp" >"$prefix/stamp"
rm -rf "$work"
echo "web_deps: done"
