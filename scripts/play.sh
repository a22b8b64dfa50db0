#!/usr/bin/env bash
# Sets everything up, builds, and starts the game: a window when there is a display,
# headless otherwise (then it runs a few seconds and leaves a screenshot in out/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/morvel "$@"
fi
mkdir -p out
echo "No display found: running headless; the last frame goes to out/screenshot.png"
exec ./build/morvel --headless --frames 180 --screenshot out/screenshot.png --dump-state out/state.json "$@"
