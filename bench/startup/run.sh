#!/usr/bin/env bash
# Start-up time under Xvfb: from process start to the first frame of an empty
# game, against a bare SDL2 + OpenGL program that opens its window, presents
# one frame and ends. Each says when its first frame is shown by a line on
# standard output (the game from its first step, which comes after the room's
# first frame), and the time to that line is the start-up time; the time to the
# process end is printed beside it (it adds the shut-down: the runner closes
# its audio device, whose driver plays out what it holds). The game ends after
# its second step. The two alternate, run by run, in one session of one X
# server; the script prints each one's medians and the differences (target:
# 30 ms to the first frame). With a second build folder, that build's runner
# (an earlier version, say) takes its turn in each round too, for a before and
# after in one session.
#   bench/startup/run.sh [BUILD_DIR] [RUNS] [OTHER_BUILD_DIR]   (defaults: build, 40)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
RUNS="${2:-40}"
OTHER="${3:+$(cd "$3" && pwd)}"
WORK=$(mktemp -d /tmp/qr_bench_startup.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/empty/rooms" "$WORK/empty/objects"
printf '[game]\nroom_order = ["rm"]\n[resources]\nrooms = ["rm"]\nobjects = ["obj_frame"]\n' \
  > "$WORK/empty/game.toml"
printf 'width = 640\nheight = 480\nspeed = 1000\n[[instances]]\nobject = "obj_frame"\n' \
  > "$WORK/empty/rooms/rm.toml"
printf '[[events]]\ntype = "step"\n[[events.actions]]\ncode = "objects/obj_frame.step.qsl"\n' \
  > "$WORK/empty/objects/obj_frame.toml"
printf 'if (!variable_global_exists("shown")) { global.shown = 1; show_debug_message("frame"); }\n' \
  > "$WORK/empty/objects/obj_frame.step.qsl"
"$BUILD/bin/qpack" build "$WORK/empty" -o "$WORK/empty.game"
# The dummy driver stands in for a sound card: a machine without one would stop
# the game at the "no sound device" message box.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" BUILD WORK RUNS OTHER
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  ms() { echo "($2 - $1) * 1000" | bc -l; }
  # Runs the command; appends the times to its first line and to its end.
  timed() {
    local name=$1 t0 t1 t2; shift
    t0=$EPOCHREALTIME
    { read -r _ || true; t1=$EPOCHREALTIME; cat > /dev/null; } < <("$@")
    t2=$EPOCHREALTIME
    if [ "$keep" = 1 ]; then ms "$t0" "$t1" >> "$WORK/$name.first"; ms "$t0" "$t2" >> "$WORK/$name.end"; fi
  }
  for i in $(seq 1 $((RUNS + 3))); do
    keep=$([ "$i" -gt 3 ] && echo 1 || echo 0)  # three rounds to warm the caches first
    timed bare "$BUILD/bin/bench_startup_bare"
    timed qrunner "$BUILD/bin/qrunner" --steps 2 "$WORK/empty.game"
    if [ -n "$OTHER" ]; then timed other "$OTHER/bin/qrunner" --steps 2 "$WORK/empty.game"; fi
  done
  median() { sort -n "$1" | awk "{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }"; }
  bf=$(median "$WORK/bare.first"); qf=$(median "$WORK/qrunner.first")
  be=$(median "$WORK/bare.end"); qe=$(median "$WORK/qrunner.end")
  printf "to the first frame: bare SDL2 + OpenGL %.1f ms, qrunner %.1f ms, difference %.1f ms (target 30)\n" \
    "$bf" "$qf" "$(echo "$qf - $bf" | bc -l)"
  printf "to the process end: bare SDL2 + OpenGL %.1f ms, qrunner %.1f ms, difference %.1f ms\n" \
    "$be" "$qe" "$(echo "$qe - $be" | bc -l)"
  if [ -n "$OTHER" ]; then
    of=$(median "$WORK/other.first"); oe=$(median "$WORK/other.end")
    printf "the other build ($OTHER): %.1f ms to the first frame (difference %.1f ms), %.1f ms to the end\n" \
      "$of" "$(echo "$of - $bf" | bc -l)" "$oe"
  fi
'
