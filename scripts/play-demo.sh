#!/usr/bin/env bash
# Sets everything up, builds qrunner and qpack, packs the demo game and plays it.
# Without a display it plays the demo's recorded replay headless and writes the
# last frame to build/demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qrunner qpack

build/bin/qpack build games/demo -o build/demo.game
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/bin/qrunner build/demo.game
else
  echo "No display: playing the recorded replay headless, last frame in build/demo.png"
  build/bin/qrunner --headless --seed 1 --replay games/demo/demo.replay --steps 1160 \
    --screenshot build/demo.png build/demo.game
fi
