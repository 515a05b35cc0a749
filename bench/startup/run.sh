#!/usr/bin/env bash
# Start-up time under Xvfb: from process start to the first frame of an empty
# game, against a bare SDL2 + OpenGL program that opens its window, presents
# one frame and ends. The empty game's room runs at 1000 steps a second and the
# game ends after its second step, so the runner ends one millisecond after its
# first frame. The two alternate, run by run, in one session of one X server;
# the script prints each one's median and the difference (target: 30 ms).
#   bench/startup/run.sh [BUILD_DIR] [RUNS]     (defaults: build, 40)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
RUNS="${2:-40}"
WORK=$(mktemp -d /tmp/qr_bench_startup.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/empty/rooms"
printf '[game]\nroom_order = ["rm"]\n[resources]\nrooms = ["rm"]\n' > "$WORK/empty/game.toml"
printf 'width = 640\nheight = 480\nspeed = 1000\n' > "$WORK/empty/rooms/rm.toml"
"$BUILD/bin/qpack" build "$WORK/empty" -o "$WORK/empty.game"
# The dummy driver stands in for a sound card: a machine without one would stop
# the game at the "no sound device" message box.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" BUILD WORK RUNS
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  ms() { echo "($2 - $1) * 1000" | bc -l; }
  : > "$WORK/bare.txt"; : > "$WORK/qrunner.txt"
  for i in $(seq 1 $((RUNS + 3))); do
    t0=$EPOCHREALTIME; "$BUILD/bin/bench_startup_bare"; t1=$EPOCHREALTIME
    "$BUILD/bin/qrunner" --steps 2 "$WORK/empty.game"; t2=$EPOCHREALTIME
    if [ "$i" -gt 3 ]; then  # three rounds to warm the caches first
      ms "$t0" "$t1" >> "$WORK/bare.txt"; ms "$t1" "$t2" >> "$WORK/qrunner.txt"
    fi
  done
  median() { sort -n "$1" | awk "{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }"; }
  b=$(median "$WORK/bare.txt"); q=$(median "$WORK/qrunner.txt")
  printf "bare SDL2 + OpenGL: %.1f ms\nqrunner, empty game: %.1f ms\ndifference: %.1f ms (target 30)\n" \
    "$b" "$q" "$(echo "$q - $b" | bc -l)"
'
