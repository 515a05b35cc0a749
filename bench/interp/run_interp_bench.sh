#!/usr/bin/env bash
# Runs each QSL benchmark program (the shared ones, then this folder's own
# programs of other shapes in qsl/ with their twins in lua/) through qsl_interp, and as a whole game (built
# with qpack: the program is the creation code of the only room, each scr_*.qsl
# a script) under qrunner --headless --steps 1, and its Lua twin through lua5.4.
# Takes the best CPU time (user + sys) of REPEAT runs of each, checks that all
# print the same checksum, and prints the ratios QSL / Lua per program (driver
# and game) and their geometric means against the targets.
#
# A program's header may hold two marks, each a comment line of its own:
#   // objects: obj_a obj_b   the game gets these objects (no events)
#   // game only ...          it runs only as a game (it needs instances or
#                             built-in functions qsl_interp has no stand-in
#                             for); its qsl column shows -
# The geometric means and the worst ratios are taken over what ran.
#
# usage: run_interp_bench.sh [-b BUILD_DIR] [-d PROGRAM_DIR] [-r REPEAT] [-s SCALE] [-p NAME[,NAME...]] [-w]
#   SCALE divides every program's size (for quick runs; default 1 = full size).
#   -p: only the named programs (for quick runs).
#   -w: qsl_interp runs the plain tree walk (the games run the runner's engine).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../../build"
# The shared programs sit in shared/ beside the repository; a worktree finds
# them beside its main checkout.
dir="$here/../../../shared/bench/interp"
if [[ ! -d "$dir" ]]; then
    common="$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
    [[ -n "$common" ]] && dir="$(dirname "$common")/../shared/bench/interp"
fi
repeat=3
scale=1
only=""
engine=()
while getopts "b:d:r:s:p:w" opt; do
    case $opt in
        b) build="$OPTARG" ;;
        d) dir="$OPTARG" ;;
        r) repeat="$OPTARG" ;;
        s) scale="$OPTARG" ;;
        p) only=",$OPTARG," ;;
        w) engine=(--walk) ;;
        *) exit 2 ;;
    esac
done
if [[ ! -d "$dir/qsl" ]]; then
    echo "no shared benchmark programs in $dir (give -d PROGRAM_DIR)" >&2
    exit 2
fi

interp="$build/bin/qsl_interp"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Prints the names after the program $1's `// objects:` mark, one a line.
objects_of() {
    sed -nE 's|^// *objects: *(.*)$|\1|p' "$1" | tr -s ' ,' '\n' | sed '/^$/d'
}

# Prints a TOML list of the quoted words on standard input.
toml_list() {
    sed -E 's/(.*)/"\1"/' | paste -sd, -
}

# A game project whose only room runs the program $1 in its creation code.
make_game() {
    local game="$work/game" obj
    rm -rf "$game"
    mkdir -p "$game/rooms" "$game/scripts" "$game/objects"
    # In a game `x` is self's built-in variable, which `var` cannot declare:
    # a program that declares its own x has the game's copy call it x_.
    if grep -qE '^\s*var\b[^;]*\bx\b' "$1"; then
        sed -E 's/\bx\b/x_/g' "$1" > "$game/rooms/rm_main.creation.qsl"
    else
        cp "$1" "$game/rooms/rm_main.creation.qsl"
    fi
    cp "${scripts_all[@]}" "$game/scripts/"
    local scripts objects
    scripts=$(cd "$game/scripts" && ls *.qsl | sed -E 's/(.*)\.qsl/\1/' | toml_list)
    objects=$(objects_of "$1" | toml_list)
    for obj in $(objects_of "$1"); do : > "$game/objects/$obj.toml"; done
    printf '[game]\nid = 7102\nguid = "00000000000000000000000000007102"\nroom_order = ["rm_main"]\n\n[resources]\nscripts = [%s]\nobjects = [%s]\nrooms = ["rm_main"]\n' \
        "$scripts" "$objects" > "$game/game.toml"
    printf 'creation_code = "rooms/rm_main.creation.qsl"\n' > "$game/rooms/rm_main.toml"
    "$build/bin/qpack" build "$game" -o "$work/bench.game" > /dev/null
}

. "$here/../best_time.sh"

# ratio QSL_SECONDS LUA_SECONDS
ratio() {
    awk -v q="$1" -v l="$2" 'BEGIN { if (l < 0.001) l = 0.001; printf "%.2f", q / l }'
}

# Sums of the logs of the ratios, counts and the worst ratios (with their
# programs), for the driver (q) and the games (g).
qlog=0 glog=0 qcount=0 gcount=0 qworst=0 gworst=0 qworst_name=- gworst_name=-

# note KIND NAME RATIO: adds RATIO to the driver's (KIND q) or the games' (g) figures.
note() {
    local -n sum="${1}log" count="${1}count" worst="${1}worst" worst_name="${1}worst_name"
    sum=$(awk -v s="$sum" -v r="$3" 'BEGIN { print s + log(r) }')
    count=$((count + 1))
    if awk -v w="$worst" -v r="$3" 'BEGIN { exit !(r > w) }'; then worst=$3 worst_name=$2; fi
}

# summary KIND LABEL: the geometric mean and the worst ratio against the targets.
summary() {
    local -n sum="${1}log" count="${1}count" worst="${1}worst" worst_name="${1}worst_name"
    if ((count == 0)); then
        printf '%s: nothing ran\n' "$2"
        return
    fi
    awk -v s="$sum" -v n="$count" -v w="$worst" -v wn="$worst_name" -v label="$2" \
        'BEGIN { printf "%s: geometric mean %.2f (target <= 0.7), worst %.2f %s (target <= 1.0), over %d programs\n", label, exp(s / n), w, wn, n }'
}

printf '%-12s %10s %10s %10s %8s %8s\n' program qsl_s game_s lua_s ratio game
ran=()
scripts_all=("$dir"/qsl/scr_*.qsl "$here"/qsl/scr_*.qsl)
for qsl in "$dir"/qsl/*.qsl "$here"/qsl/*.qsl; do
    name="$(basename "$qsl" .qsl)"
    [[ "$name" == scr_* ]] && continue
    [[ -z "$only" || "$only" == *",$name,"* ]] || continue
    ran+=("$name")
    lua="$(dirname "$qsl")/../lua/$name.lua"
    size=$(sed -nE 's/.*= *([0-9]+); *\/\/ size.*/\1/p' "$qsl" | head -1)
    size=$(( size / scale ))
    (( size > 0 )) || size=1
    # fib grows exponentially: scale its argument down by the log of the scale instead.
    if [[ "$name" == a_fib ]]; then size=$(awk -v n="$(sed -nE 's/.*= *([0-9]+); *\/\/ size.*/\1/p' "$qsl")" -v s="$scale" 'BEGIN { printf "%d", n - log(s) / log(1.618) }'); fi
    sed -E "s/= *[0-9]+; *\/\/ size/= $size; \/\/ size/" "$qsl" > "$work/$name.qsl"
    tl=$(best_time lua5.4 "$lua" "$size")
    outl=$(cat "$work/out")
    if grep -qE '^// *game only' "$qsl"; then
        tq=- ratio_q=-
    else
        tq=$(best_time "$interp" "${engine[@]}" "$work/$name.qsl" "${scripts_all[@]}")
        if [[ "$(cat "$work/out")" != "$outl" ]]; then
            echo "$name: checksums differ: qsl '$(cat "$work/out")' lua '$outl'" >&2
            exit 1
        fi
        ratio_q=$(ratio "$tq" "$tl")
        note q "$name" "$ratio_q"
    fi
    make_game "$work/$name.qsl"
    tg=$(best_time "$build/bin/qrunner" --headless --steps 1 "$work/bench.game")
    if [[ "$(cat "$work/out")" != "$outl" ]]; then
        echo "$name: checksums differ: game '$(cat "$work/out")' lua '$outl'" >&2
        exit 1
    fi
    ratio_g=$(ratio "$tg" "$tl")
    note g "$name" "$ratio_g"
    printf '%-12s %10s %10s %10s %8s %8s\n' "$name" "$tq" "$tg" "$tl" "$ratio_q" "$ratio_g"
done
for name in ${only//,/ }; do
    [[ " ${ran[*]} " == *" $name "* ]] || echo "$name: no such program" >&2
done
summary q "qsl_interp"
summary g "as games"
