#!/usr/bin/env bash
# The action benchmark: the game in game/ with 10,000 instances whose step is
# an action list (obj_actions: move relative, bounce, a relative set-variable
# action, a variable question, a relative alarm) against the same logic as one
# code action (obj_code). Each is played under qrunner --headless for a short
# and a long number of steps; the difference of the best CPU times (user +
# sys) drops loading and creating out. The runs of the two alternate. Prints
# steps per second of each and their ratio (the goal: at least 0.8).
#
# usage: bench/actions/run.sh [-d BUILD_DIR] [-r REPEAT] [-n STEPS]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../../build"
repeat=5
steps=300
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

for object in obj_actions obj_code; do
    rm -rf "$work/game"
    cp -r "$here/game" "$work/game"
    sed -i -E "s/obj_actions\); \/\/ object/$object); \/\/ object/" "$work/game/rooms/rm_bench.creation.qsl"
    "$qpack" build "$work/game" -o "$work/$object.game" > /dev/null
done

# Steps per second of one game: its two timings one after the other.
rate() {
    local t0 t1
    t0=$(best_time "$qrunner" --headless --seed 1 --steps 1 "$work/$1.game")
    t1=$(best_time "$qrunner" --headless --seed 1 --steps $((steps + 1)) "$work/$1.game")
    awk -v a="$t0" -v b="$t1" -v n="$steps" 'BEGIN { d = b - a; if (d < 0.001) d = 0.001; printf "%.0f", n / d }'
}

printf '%8s %14s %14s %8s\n' round actions_steps code_steps ratio
for round in 1 2 3; do
    a=$(rate obj_actions)
    c=$(rate obj_code)
    awk -v r="$round" -v a="$a" -v c="$c" 'BEGIN { printf "%8d %14d %14d %8.2f\n", r, a, c, a / c }'
done
