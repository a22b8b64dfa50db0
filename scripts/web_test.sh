#!/usr/bin/env bash
# The web build's tests: the unit tests compiled for WebAssembly and run under Node (the same
# test binaries as the desktop's), every stored solution replayed under Node by the solver
# built for WebAssembly (each ends with the desktop solver's state hash), then the browser
# suite (tests/web) in Debian's chromium. Needs the desktop build (build/: the bundle, the
# solver and the game the browser's replays are compared with); scripts/web.sh builds the rest.
#   bash scripts/web_test.sh            all three
#   bash scripts/web_test.sh --browser  the browser suite only
# MORVEL_WEB_SAMPLE: how many stored replays the browser plays (default 3).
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
  (cd build-web/game && ctest --output-on-failure -j"${MORVEL_WEB_JOBS:-4}" --timeout 600 -E "$node_lacks")
fi
t2=$(date +%s)
if ((unit)); then
  # Each device class's folder in a Node process of its own, as many at once as there are cores.
  out=build-web/replays
  rm -rf "$out" && mkdir -p "$out"
  build/morvel-solve --bundle-dir build/bundle --replay-dir levels/solutions --threads "${MORVEL_WEB_JOBS:-$(nproc)}" |
    grep -v ' passed, ' | sort >"$out/desktop.txt" || true
  ls -d levels/solutions/* | xargs -P "${MORVEL_WEB_JOBS:-$(nproc)}" -I{} sh -c \
    'node --no-experimental-fetch --stack-size=8000 build-web/game/morvel-solve.js --bundle-dir build/bundle --replay-dir {} --threads 1 \
       >"build-web/replays/$(basename {}).node.txt" || true'
  cat "$out"/*.node.txt | grep -v ' passed, ' | sort >"$out/node.txt"
  if ! diff -u "$out/desktop.txt" "$out/node.txt" >"$out/difference.txt"; then
    echo "web_test: replays under Node end otherwise than on the desktop:" >&2
    head -40 "$out/difference.txt" >&2
    exit 1
  fi
  echo "web_test: $(grep -c '^ok ' "$out/node.txt") stored solutions win under Node with the desktop's state hashes"
fi
t3=$(date +%s)
if [ ! -d tests/web/node_modules/playwright-core ] || [ tests/web/package-lock.json -nt tests/web/node_modules ]; then
  npm ci --prefix tests/web --no-audit --no-fund
  touch tests/web/node_modules
fi
node --test tests/web/browser_test.mjs tests/web/saved_files_test.mjs
t4=$(date +%s)
echo "web_test: build $((t1 - t0)) s, unit tests under Node $((t2 - t1)) s, replays under Node $((t3 - t2)) s, browser suite $((t4 - t3)) s"
