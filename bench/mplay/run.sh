#!/usr/bin/env bash
# Multiplayer between runners on this machine's loopback address: the guaranteed
# messages a second from one runner to another (at least 20,000), and a session
# of 8 players. Every run is bounded by a time limit.
#
# usage: bench/mplay/run.sh [BUILD_DIR] [MESSAGES]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
count="${2:-200000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
"$build/bin/qpack" build "$here/game" -o "$work/bench.game" > /dev/null
run() { timeout 120 "$build/bin/qrunner" --headless "$work/bench.game" "$@"; }

port=$((21000 + $$ % 5000 * 2))
run host "127.0.0.1:$port" "$count" > "$work/host.txt" 2>&1 &
sleep 0.5
run sender "127.0.0.1:$port" "$count" > "$work/sender.txt" 2>&1; cat "$work/sender.txt"
wait
cat "$work/host.txt"; awk '/received/ { ms = $4; if (ms < 1) ms = 1; printf "messages %d in %d ms: %.0f a second (at least 20000)\n", $2, ms, $2 / ms * 1000 }' "$work/host.txt"

port=$((port + 2))
run host "127.0.0.1:$port" -8 > "$work/host8.txt" &
sleep 0.5
for i in 1 2 3 4 5 6 7; do run member "127.0.0.1:$port" > /dev/null & done
wait
cat "$work/host8.txt"
