#!/usr/bin/env bash
# Sets everything up, builds, and runs every test; then the sanitizer pass.
set -euo pipefail
cd "$(dirname "$0")/.."
# The benchmarks are built by the plain build only: no test runs them.
MORVEL_BUILD_TARGET=all_but_bench bash scripts/setup.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 600)
# The game and the unit tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/sanitize.sh
