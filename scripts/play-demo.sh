#!/usr/bin/env bash
# Sets everything up, builds qrunner and qpack, packs the demo game and plays it.
# Without a display it plays headless and writes a screenshot to build/demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qrunner qpack

build/bin/qpack build games/demo -o build/demo.game
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/bin/qrunner build/demo.game
else
  echo "No display: playing headless for 300 steps, screenshot in build/demo.png"
  build/bin/qrunner --headless --steps 300 --screenshot build/demo.png build/demo.game
fi
