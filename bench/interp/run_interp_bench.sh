#!/usr/bin/env bash
# Runs each QSL benchmark program (the shared ones, then this folder's own
# programs of other shapes in qsl/ with their twins in lua/) through qsl_interp, and as a whole game (built
# with qpack: the program is the creation code of the only room, scr_fib a
# script) under qrunner --headless --steps 1, and its Lua twin through lua5.4.
# Takes the best CPU time (user + sys) of REPEAT runs of each, checks that all
# print the same checksum, and prints the ratios QSL / Lua per program (driver
# and game) and their geometric means.
#
# usage: run_interp_bench.sh [-b BUILD_DIR] [-d PROGRAM_DIR] [-r REPEAT] [-s SCALE] [-e]
#   SCALE divides every program's size (for quick runs; default 1 = full size).
#   -e: qsl_interp runs the register engine (the games run the runner's default).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../../build-lang-bench"
dir="$here/../../../shared/bench/interp"
repeat=3
scale=1
engine=()
while getopts "b:d:r:s:e" opt; do
    case $opt in
        b) build="$OPTARG" ;;
        d) dir="$OPTARG" ;;
        r) repeat="$OPTARG" ;;
        s) scale="$OPTARG" ;;
        e) engine=(--registers) ;;
        *) exit 2 ;;
    esac
done

interp="$build/bin/qsl_interp"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# A game project whose only room runs the program $1 in its creation code.
make_game() {
    local game="$work/game"
    rm -rf "$game"
    mkdir -p "$game/rooms" "$game/scripts"
    # In a game `x` is self's built-in variable, which `var` cannot declare:
    # the game's copy calls the local x_.
    sed -E 's/\bx\b/x_/g' "$1" > "$game/rooms/rm_main.creation.qsl"
    cp "${scripts_all[@]}" "$game/scripts/"
    local scripts
    scripts=$(cd "$game/scripts" && ls *.qsl | sed -E 's/(.*)\.qsl/"\1"/' | paste -sd, -)
    printf '[game]\nid = 7102\nguid = "00000000000000000000000000007102"\nroom_order = ["rm_main"]\n\n[resources]\nscripts = [%s]\nrooms = ["rm_main"]\n' \
        "$scripts" > "$game/game.toml"
    printf 'creation_code = "rooms/rm_main.creation.qsl"\n' > "$game/rooms/rm_main.toml"
    "$build/bin/qpack" build "$game" -o "$work/bench.game" > /dev/null
}

. "$here/../best_time.sh"

printf '%-12s %10s %10s %10s %8s %8s\n' program qsl_s game_s lua_s ratio game
logsum=0
gamesum=0
count=0
worst=0
scripts_all=("$dir"/qsl/scr_*.qsl "$here"/qsl/scr_*.qsl)
for qsl in "$dir"/qsl/*.qsl "$here"/qsl/*.qsl; do
    name="$(basename "$qsl" .qsl)"
    [[ "$name" == scr_* ]] && continue
    lua="$(dirname "$qsl")/../lua/$name.lua"
    size=$(sed -nE 's/.*= *([0-9]+); *\/\/ size.*/\1/p' "$qsl" | head -1)
    size=$(( size / scale ))
    (( size > 0 )) || size=1
    # fib grows exponentially: scale its argument down by the log of the scale instead.
    if [[ "$name" == a_fib ]]; then size=$(awk -v n="$(sed -nE 's/.*= *([0-9]+); *\/\/ size.*/\1/p' "$qsl")" -v s="$scale" 'BEGIN { printf "%d", n - log(s) / log(1.618) }'); fi
    sed -E "s/= *[0-9]+; *\/\/ size/= $size; \/\/ size/" "$qsl" > "$work/$name.qsl"
    tq=$(best_time "$interp" "${engine[@]}" "$work/$name.qsl" "${scripts_all[@]}")
    outq=$(cat "$work/out")
    make_game "$work/$name.qsl"
    tg=$(best_time "$build/bin/qrunner" --headless --steps 1 "$work/bench.game")
    outg=$(cat "$work/out")
    tl=$(best_time lua5.4 "$lua" "$size")
    outl=$(cat "$work/out")
    if [[ "$outq" != "$outl" || "$outg" != "$outl" ]]; then
        echo "$name: checksums differ: qsl '$outq' game '$outg' lua '$outl'" >&2
        exit 1
    fi
    ratio=$(awk -v q="$tq" -v l="$tl" 'BEGIN { if (l < 0.001) l = 0.001; printf "%.2f", q / l }')
    gratio=$(awk -v q="$tg" -v l="$tl" 'BEGIN { if (l < 0.001) l = 0.001; printf "%.2f", q / l }')
    printf '%-12s %10s %10s %10s %8s %8s\n' "$name" "$tq" "$tg" "$tl" "$ratio" "$gratio"
    logsum=$(awk -v s="$logsum" -v r="$ratio" 'BEGIN { print s + log(r) }')
    gamesum=$(awk -v s="$gamesum" -v r="$gratio" 'BEGIN { print s + log(r) }')
    worst=$(awk -v w="$worst" -v r="$ratio" 'BEGIN { print (r > w) ? r : w }')
    count=$((count + 1))
done
awk -v s="$logsum" -v g="$gamesum" -v n="$count" -v w="$worst" \
    'BEGIN { printf "geometric mean %.2f (target <= 1.0), worst %.2f (target <= 2.0); as games %.2f\n", exp(s / n), w, exp(g / n) }'
