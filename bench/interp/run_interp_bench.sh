#!/usr/bin/env bash
# Runs each QSL benchmark program through qsl_interp and its Lua twin through
# lua5.4, takes the best CPU time (user + sys) of REPEAT runs of each, checks that
# both print the same checksum, and prints the ratio QSL / Lua per program and
# their geometric mean.
#
# usage: run_interp_bench.sh [-b QSL_INTERP] [-d PROGRAM_DIR] [-r REPEAT] [-s SCALE]
#   SCALE divides every program's size (for quick runs; default 1 = full size).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
interp="$here/../../build-lang-bench/bin/qsl_interp"
dir="/work/shared/bench/interp"
repeat=3
scale=1
while getopts "b:d:r:s:" opt; do
    case $opt in
        b) interp="$OPTARG" ;;
        d) dir="$OPTARG" ;;
        r) repeat="$OPTARG" ;;
        s) scale="$OPTARG" ;;
        *) exit 2 ;;
    esac
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Best CPU seconds of `repeat` runs; the last run's output goes to $work/out.
best_time() {
    local best="" t
    for ((i = 0; i < repeat; i++)); do
        t=$( { TIMEFORMAT='%U %S'; time "$@" > "$work/out"; } 2>&1 | awk '{ print $1 + $2 }')
        if [[ -z "$best" ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}

printf '%-12s %10s %10s %8s\n' program qsl_s lua_s ratio
logsum=0
count=0
worst=0
for qsl in "$dir"/qsl/*.qsl; do
    name="$(basename "$qsl" .qsl)"
    [[ "$name" == scr_* ]] && continue
    lua="$dir/lua/$name.lua"
    size=$(sed -nE 's/.*= *([0-9]+); *\/\/ size.*/\1/p' "$qsl" | head -1)
    size=$(( size / scale ))
    (( size > 0 )) || size=1
    # fib grows exponentially: scale its argument down by the log of the scale instead.
    if [[ "$name" == a_fib ]]; then size=$(awk -v n="$(sed -nE 's/.*= *([0-9]+); *\/\/ size.*/\1/p' "$qsl")" -v s="$scale" 'BEGIN { printf "%d", n - log(s) / log(1.618) }'); fi
    sed -E "s/= *[0-9]+; *\/\/ size/= $size; \/\/ size/" "$qsl" > "$work/$name.qsl"
    tq=$(best_time "$interp" "$work/$name.qsl" "$dir"/qsl/scr_*.qsl)
    outq=$(cat "$work/out")
    tl=$(best_time lua5.4 "$lua" "$size")
    outl=$(cat "$work/out")
    if [[ "$outq" != "$outl" ]]; then
        echo "$name: checksums differ: qsl '$outq' lua '$outl'" >&2
        exit 1
    fi
    ratio=$(awk -v q="$tq" -v l="$tl" 'BEGIN { if (l < 0.001) l = 0.001; printf "%.2f", q / l }')
    printf '%-12s %10s %10s %8s\n' "$name" "$tq" "$tl" "$ratio"
    logsum=$(awk -v s="$logsum" -v r="$ratio" 'BEGIN { print s + log(r) }')
    worst=$(awk -v w="$worst" -v r="$ratio" 'BEGIN { print (r > w) ? r : w }')
    count=$((count + 1))
done
awk -v s="$logsum" -v n="$count" -v w="$worst" \
    'BEGIN { printf "geometric mean %.2f (target <= 1.0), worst %.2f (target <= 2.0)\n", exp(s / n), w }'
