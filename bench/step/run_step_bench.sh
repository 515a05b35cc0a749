#!/usr/bin/env bash
# The step benchmark: builds the game in game/ with qpack for 10,000 and for
# 100,000 instances, runs each under qrunner --headless for a short and a long
# number of steps, and takes the difference of the best CPU times (user + sys)
# so that loading and creating the instances drop out. Prints steps per second
# and the time per instance-event (one step event per instance per step; the
# alarms, motion and the rest of the step are counted in it).
#
# usage: run_step_bench.sh [-d BUILD_DIR] [-r REPEAT] [-n STEPS]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../../build-lang-bench"
repeat=3
steps=400
while getopts "d:r:n:" opt; do
    case $opt in
        d) build="$OPTARG" ;;
        r) repeat="$OPTARG" ;;
        n) steps="$OPTARG" ;;
        *) exit 2 ;;
    esac
done
qpack="$build/bin/qpack"
qrunner="$build/bin/qrunner"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

. "$here/../best_time.sh"

printf '%10s %8s %12s %14s\n' instances steps steps_per_s ns_per_event
for count in 10000 100000; do
    rm -rf "$work/game"
    cp -r "$here/game" "$work/game"
    sed -i -E "s/repeat \([0-9]+\)(.*\/\/ count)/repeat ($count)\1/" "$work/game/rooms/rm_bench.creation.qsl"
    "$qpack" build "$work/game" -o "$work/bench.game" > /dev/null
    n=$steps
    (( count > 10000 )) && n=$(( steps / 10 ))
    t0=$(best_time "$qrunner" --headless --seed 1 --steps 1 "$work/bench.game")
    t1=$(best_time "$qrunner" --headless --seed 1 --steps $((n + 1)) "$work/bench.game")
    awk -v a="$t0" -v b="$t1" -v n="$n" -v c="$count" 'BEGIN {
        d = b - a; if (d < 0.001) d = 0.001
        printf "%10d %8d %12.0f %14.1f\n", c, n, n / d, d / (n * c) * 1e9 }'
done
