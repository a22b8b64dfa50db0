#!/usr/bin/env bash
# The game in a browser: installs what the web build needs (emscripten, chromium for the
# browser tests, Debian's source packages), builds the libraries once into a cached prefix,
# builds the game into build-web/ and serves build-web/site/ on a loopback port.
#
#   bash scripts/web.sh                 build, then serve on http://127.0.0.1:8765/
#   bash scripts/web.sh --port 9000     another port
#   bash scripts/web.sh --build-only    build build-web/site/ and stop
#   bash scripts/web.sh --tests         also build the unit tests and the solver for Node
#
# MORVEL_WEB_DEPS names the libraries' prefix (default ~/.cache/morvel-web/prefix).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
port=8765
serve=1
tests=0
while (($#)); do
  case $1 in
    --port) port=$2; shift ;;
    --build-only) serve=0 ;;
    --tests) tests=1; serve=0 ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
jobs=${MORVEL_WEB_JOBS:-$(nproc)}

missing=()
for p in emscripten dpkg-dev chromium; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "web.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# emcc's tools are Node programs that look for their modules where Debian put them.
export NODE_PATH=/usr/share/nodejs

# Box2D's source (which also adds Debian's source archive to apt when it has none).
bash scripts/fetch_box2d.sh
deps=${MORVEL_WEB_DEPS:-$HOME/.cache/morvel-web/prefix}
t0=$(date +%s)
MORVEL_WEB_JOBS=$jobs bash scripts/web_deps.sh "$deps"
t1=$(date +%s)

# The bundle (pictures, fonts, sounds, data) is the desktop build's.
if [ ! -d build/bundle/data ]; then
  echo "web.sh: rendering the bundle with the desktop build (build/)"
  [ -f tools/assets/node_modules/.package-lock.json ] || npm ci --prefix tools/assets --no-audit --no-fund
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$jobs" --target assets
fi

# Header-only libraries, copied alone: the system's include folder must not shadow the
# libraries built for WebAssembly.
mkdir -p build-web/include
rm -rf build-web/include/nlohmann build-web/include/stb
cp -r /usr/include/nlohmann build-web/include/
cp -r /usr/include/stb build-web/include/

# One build tree: the page's program, and with --tests the unit tests and the solver for Node,
# from the same compiled libraries.
((tests)) && with_tests=ON || with_tests=OFF
emcmake cmake -S . -B build-web/game -DCMAKE_BUILD_TYPE=Release -DMORVEL_WEB_PREFIX="$deps" \
  -DMORVEL_WEB_INCLUDE="$root/build-web/include" -DMORVEL_BUNDLE_DIR="$root/build/bundle" \
  -DMORVEL_BUILD_ASSETS=OFF -DMORVEL_BUILD_BENCH=OFF -DMORVEL_BUILD_TESTS="$with_tests" >/dev/null
if ((tests)); then
  cmake --build build-web/game -j"$jobs"
else
  cmake --build build-web/game -j"$jobs" --target morvel
fi
t2=$(date +%s)

# The site: the page, the program and the bundle without the pictures a browser never uses.
node web/make_site.mjs build-web/game build/bundle build-web/site
echo "web.sh: libraries $((t1 - t0)) s, game $((t2 - t1)) s; site in build-web/site ($(du -sh build-web/site | cut -f1))"

if ((serve)); then
  echo "web.sh: serving build-web/site on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 web/serve.py --port "$port" build-web/site
fi
