#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2 and its image, font and sound libraries,
# FreeType, HarfBuzz, libzip over zlib) for WebAssembly from Debian's own source packages, at the versions the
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
  [zlib]=zlib1g-dev [libzip]=libzip-dev
)
stamp="emscripten $(dpkg-query -W -f='${Version}' emscripten) script $(cat "$0" cmake/web_checks/* | sha1sum | cut -c1-12)"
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

# A configure of emscripten runs its checks (header, function, flag) one compile at a time,
# minutes for SDL and libzip; their answers depend only on emscripten, so cmake/web_checks/
# keeps them, and a build with the same emscripten starts from them. A build without writes
# its answers into $work/checks (copy them there when emscripten changes).
checks_dir=$(pwd)/cmake/web_checks
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
checksFor() {  # name -> cmake's -C option when the recorded answers fit this emscripten
  local file="$checks_dir/$1.cmake"
  [ -f "$file" ] && head -1 "$file" | grep -qF "for emscripten $emscripten_version," && echo "-C$file"
  return 0
}
recordChecks() {  # name, build folder
  [ -n "$(checksFor "$1")" ] && return 0
  mkdir -p "$work/checks"
  local file="$work/checks/$1.cmake"
  echo "# Configure checks of $1 for emscripten $emscripten_version, recorded by scripts/web_deps.sh" >"$file"
  grep -E '^(HAVE_|SIZEOF_|COMPILER_SUPPORTS_|CXX_SUPPORTS_|C_SUPPORTS_|LIBC_IS_|STDC_HEADERS|FTS_LIB)[A-Za-z0-9_]*:INTERNAL=' \
    "$2/CMakeCache.txt" | sed -E 's/^([^:]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/' >>"$file" || true
}

# The libraries feed no replay (Box2D is built with the game), so they are built for size:
# -Os compiles faster than -O3 and makes a smaller program.
build() {  # name, cmake options...
  local name=$1; shift
  local log="$work/logs/$name.log" t0=$SECONDS
  if ! { emcmake cmake $(checksFor "$name") -S "$work/src-$name" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=MinSizeRel \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
           -DBUILD_SHARED_LIBS=OFF "$@" &&
         cmake --build "$work/build-$name" -j"$jobs" && cmake --install "$work/build-$name"; } >"$log" 2>&1; then
    echo "web_deps: $name failed; the end of $log:" >&2
    tail -20 "$log" >&2
    return 1
  fi
  recordChecks "$name" "$work/build-$name"
  echo "web_deps: $name built in $((SECONDS - t0)) s"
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
fonts() {  # FreeType reads gzipped fonts through zlib: ours, or it would bring a copy of its own
  build freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &&
  build harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF \
    -DHB_BUILD_TESTS=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF
}
# Only the static library of zlib (its own configure: Debian's source has no Windows files,
# which its CMake file asks for), which FreeType and libzip read with.
zlib() {
  local log="$work/logs/zlib.log" t0=$SECONDS
  if ! { cd "$work/src-zlib" && CFLAGS=-Os emconfigure ./configure --static --prefix="$prefix" &&
         emmake make -j"$jobs" libz.a && emmake make install; } >"$log" 2>&1; then
    echo "web_deps: zlib failed; the end of $log:" >&2
    tail -20 "$log" >&2
    return 1
  fi
  echo "web_deps: zlib built in $((SECONDS - t0)) s"
}
# libzip without its command-line tools, tests, examples, manual pages and encryption (packs
# are not encrypted). CMake cannot read type sizes from a WebAssembly test program, so libzip
# is told them.
archives() {
  build libzip -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4
}
# SDL's configure is the longest; zlib, then the fonts and the archives build meanwhile.
sdl2 & s=$!
(zlib) || { wait $s; exit 1; }
fonts & f=$!
archives & z=$!
waitAll $s $f $z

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
[ -d "$work/checks" ] && cp -r "$work/checks" "$prefix/new-checks" && echo "web_deps: configure answers for this emscripten in $prefix/new-checks (for cmake/web_checks/)"
rm -rf "$work"
echo "web_deps: done"
