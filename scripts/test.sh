#!/usr/bin/env bash
# Sets everything up, builds, and runs every test; then the sanitizer pass and the web build's
# tests.
set -euo pipefail
cd "$(dirname "$0")/.."
# The benchmarks are built by the plain build only: no test runs them.
MORVEL_BUILD_TARGET=all_but_bench bash scripts/setup.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 600)
# The game and the unit tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/sanitize.sh
# The web build: its unit tests and every stored solution under Node, then the browser suite
# in chromium with a small sample of the replays (the rest are the Node run's).
MORVEL_WEB_SAMPLE=${MORVEL_WEB_SAMPLE:-2} bash scripts/web_test.sh
