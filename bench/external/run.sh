#!/usr/bin/env bash
# external_call of a function of two reals against a direct call of it.
# usage: bench/external/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
cmake --build "$build" --target qr_external_bench qr_external_bench_lib >/dev/null
lib="$(find "$build" -name 'libqr_external_bench_lib.so' | head -1)"
"$build/bin/qr_external_bench" "$lib"
# A package's QSL function against a script of the same body, a million calls each.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/qpack" build "$here/game" -o "$work/bench.game" > /dev/null
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/bin/qrunner" --headless --steps 1 "$work/bench.game"
