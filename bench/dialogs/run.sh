#!/usr/bin/env bash
# Time from a dialog call to its first frame on a virtual X display (Xvfb).
set -euo pipefail
BIN=${1:-build/bin/bench_dialogs}
exec xvfb-run -a -s "-screen 0 1024x768x24" "$BIN"
