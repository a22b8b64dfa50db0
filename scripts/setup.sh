#!/usr/bin/env bash
# Installs everything the game needs on Debian 12 (as root) and builds it into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config git ca-certificates
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev dpkg-dev
  zlib1g-dev libzip-dev zipcmp zipmerge ziptool libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev
  libgles-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libgbm1 libstb-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  librsvg2-bin fonts-noto-cjk fonts-dejavu-core
  libopencv-imgproc-dev xvfb xauth
  sox libsox-fmt-all vorbis-tools lame ffmpeg fluidsynth fluid-soundfont-gm python3-fonttools
)

missing=()
# Node.js and npm render the art; a machine that already has them keeps its own.
command -v npm >/dev/null 2>&1 || PACKAGES+=(nodejs npm)
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ ! -d tools/assets/node_modules ] || [ tools/assets/package-lock.json -nt tools/assets/node_modules ]; then
  npm ci --prefix tools/assets --no-audit --no-fund
  touch tools/assets/node_modules
fi

# Box2D is built with the game from Debian's source package (its trigonometry is ours).
scripts/fetch_box2d.sh

BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
# A new build folder gets Ninja (it starts a library's files before the ones below it are
# archived); one made before keeps the generator it was made with.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
cmake -S . -B build -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@"
# MORVEL_BUILD_TARGET builds one target instead of all (scripts/test.sh: all_but_bench).
cmake --build build -j"$(nproc)" ${MORVEL_BUILD_TARGET:+--target "$MORVEL_BUILD_TARGET"}
