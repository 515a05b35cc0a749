#!/usr/bin/env bash
# external_call of a function of two reals against a direct call of it.
# usage: bench/external/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
cmake --build "$build" --target qr_external_bench qr_external_bench_lib >/dev/null
lib="$(find "$build" -name 'libqr_external_bench_lib.so' | head -1)"
"$build/bin/qr_external_bench" "$lib"
