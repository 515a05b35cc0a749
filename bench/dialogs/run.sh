#!/usr/bin/env bash
# Time from a dialog call to its first frame on a virtual X display (Xvfb).
# The first chooser of a process is measured in each mode of bench_dialogs,
# the modes interleaved over ROUNDS processes so that they meet the same load.
set -euo pipefail
BIN=${1:-build/bin/bench_dialogs}
ROUNDS=${2:-5}
for ((i = 0; i < ROUNDS; ++i)); do
  for mode in cold prepared immediate; do
    xvfb-run -a -s "-screen 0 1024x768x24" "$BIN" "$mode"
  done
done
