#!/usr/bin/env bash
# The debug window's cost: the step benchmark's game with 1,000 instances, run
# headless without debug mode and in debug mode with 10 watches evaluated after
# every step (through the debug window's console), in interleaved runs. Prints
# the steps per second of both and their ratio (debug / plain; at least 0.9).
#
# usage: bench/debug/run.sh [BUILD_DIR] [STEPS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
steps="${2:-2000}"
qpack="$build/bin/qpack"
qrunner="$build/bin/qrunner"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
repeat=3
# The best CPU time (user + sys) of `repeat` runs. A debug-mode game prints its
# loading progress on standard error, so that is not taken for a complaint here.
best_time() {
    local best="" t i
    for ((i = 0; i < repeat; i++)); do
        t=$( { TIMEFORMAT='%U %S'; time "$@" > "$work/out" 2> "$work/err"; } 2>&1 | awk '{ print $1 + $2 }')
        if grep -qv '^loading: ' "$work/err"; then cat "$work/err" >&2; exit 1; fi
        if [[ -z "$best" ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}

for kind in plain debug; do
    cp -r "$here/../step/game" "$work/$kind"
    sed -i -E "s/repeat \([0-9]+\)(.*\/\/ count)/repeat (1000)\1/" \
        "$work/$kind/rooms/rm_bench.creation.qsl"
done
sed -i 's/^\[game\]$/[game]\ndebug_mode = true/' "$work/debug/game.toml"
{
    for e in 'instance_number(obj_mover)' 'room_speed' 'fps' 'mouse_x + mouse_y' \
             'string(score)' 'obj_mover.x' 'global.nothing_here' '1 / 3' \
             'random(1) < 2' 'point_distance(0, 0, 3, 4)'; do
        echo "0 watch add $e"
    done
} > "$work/watches.txt"
"$qpack" build "$work/plain" -o "$work/plain.game" > /dev/null
"$qpack" build "$work/debug" -o "$work/debug.game" > /dev/null

rate() {  # game [options]: steps per second over $steps steps
    local game=$1; shift
    local t0 t1
    t0=$(best_time "$qrunner" --headless --seed 1 --steps 1 "$@" "$game")
    t1=$(best_time "$qrunner" --headless --seed 1 --steps $((steps + 1)) "$@" "$game")
    awk -v a="$t0" -v b="$t1" -v n="$steps" 'BEGIN { d = b - a; if (d < 0.001) d = 0.001; printf "%.0f", n / d }'
}
plain=$(rate "$work/plain.game")
debug=$(rate "$work/debug.game" --debug-commands "$work/watches.txt")
plain2=$(rate "$work/plain.game")
debug2=$(rate "$work/debug.game" --debug-commands "$work/watches.txt")
printf 'plain  %s %s steps/s\ndebug  %s %s steps/s (10 watches)\n' "$plain" "$plain2" "$debug" "$debug2"
awk -v a="$plain" -v b="$debug" -v c="$plain2" -v d="$debug2" 'BEGIN {
    p = a > c ? a : c; q = b > d ? b : d; printf "debug ratio %.2f\n", q / p }'
