#!/usr/bin/env bash
# The web build's tests: the unit tests compiled for WebAssembly and run under Node (the same
# test binaries as the desktop's), then the browser suite (tests/web) in Debian's chromium.
# Needs the desktop build (build/: the bundle, and the native replays the browser's are
# compared with); scripts/web.sh builds the rest.
#   bash scripts/web_test.sh            both
#   bash scripts/web_test.sh --browser  the browser suite only
set -euo pipefail
cd "$(dirname "$0")/.."
unit=1
[ "${1:-}" = --browser ] && unit=0
export NODE_PATH=/usr/share/nodejs
t0=$(date +%s)
if ((unit)); then
  bash scripts/web.sh --tests
else
  bash scripts/web.sh --build-only
fi
t1=$(date +%s)
# Left to the browser suite and the desktop: Node has no window, GL context or audio device;
# it locks no files (the data folder's holder); gtest cannot catch its console; and the
# arc tangent's accuracy is measured against glibc's, the browser's C library being coarser.
node_lacks='^(Gles|SceneGl|WindowTest|DeviceAudio|AudioSides|Haptics\.WithoutAController|Services\.TheDesktopAudio'
node_lacks+='|Law/HeardVolumes|StorageTest\.TheDataFolderHasOneHolder|GameFlowTest\.ASecondCopyOnTheDataFolder'
node_lacks+='|GameStateTable\.AStepOutsideTheTable|Trig\.ArcTangentStaysWithin)'
if ((unit)); then
  (cd build-web/tests && ctest --output-on-failure -j"${MORVEL_WEB_JOBS:-4}" --timeout 600 -E "$node_lacks")
fi
t2=$(date +%s)
if [ ! -d tests/web/node_modules/playwright-core ] || [ tests/web/package-lock.json -nt tests/web/node_modules ]; then
  npm ci --prefix tests/web --no-audit --no-fund
  touch tests/web/node_modules
fi
node --test tests/web/browser_test.mjs
t3=$(date +%s)
echo "web_test: build $((t1 - t0)) s, unit tests under Node $((t2 - t1)) s, browser suite $((t3 - t2)) s"
