#!/usr/bin/env bash
# Runs each data-structure workload twice in one go: as a QSL program through
# qsl_ds_bench (the real language calling the real ds_ functions through the
# catalogue) and as its Lua 5.4 twin (tables and table.sort). Takes the best CPU
# time (user + sys) of REPEAT runs of each, checks that both print the same
# checksum, and prints the ratio QSL / Lua per workload (target: none above 1.5).
#
# usage: run_ds_bench.sh [-b QSL_DS_BENCH] [-r REPEAT]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bench="$here/../../build-ds-bench/bin/qsl_ds_bench"
repeat=3
while getopts "b:r:" opt; do
    case $opt in
        b) bench="$OPTARG" ;;
        r) repeat="$OPTARG" ;;
        *) exit 2 ;;
    esac
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

. "$here/../best_time.sh"

echo "QSL programs run by the language through the function catalogue; Lua 5.4 twins"
printf '%-12s %10s %10s %8s\n' workload qsl_s lua_s ratio
worst=0
for qsl in "$here"/programs/*.qsl; do
    name="$(basename "$qsl" .qsl)"
    tq=$(best_time "$bench" "$qsl")
    outq=$(cat "$work/out")
    tl=$(best_time lua5.4 "$here/programs/$name.lua")
    outl=$(cat "$work/out")
    if [[ "$outq" != "$outl" ]]; then
        echo "$name: checksums differ: qsl '$outq' lua '$outl'" >&2
        exit 1
    fi
    ratio=$(awk -v q="$tq" -v l="$tl" 'BEGIN { if (l < 0.001) l = 0.001; printf "%.2f", q / l }')
    printf '%-12s %10s %10s %8s\n' "$name" "$tq" "$tl" "$ratio"
    worst=$(awk -v w="$worst" -v r="$ratio" 'BEGIN { print (r > w) ? r : w }')
done
echo "worst ratio $worst (target <= 1.5)"
