#!/usr/bin/env bash
# Collisions at scale, headless, drawing off, in a release build: the game in
# bench/collide/game packed with qpack and played by qrunner with 2,000 and then
# 10,000 instances (precise 32 x 32 discs wandering at random, each asking
# place_free for its next place every step, every pair of the two objects
# tested in the collision phase). Prints every run, the best steps per second
# of each count, and the growth of the time per step: 10,000 / 2,000 instances
# is 5 times the work, so a linear cost gives a ratio near 5 (exponent 1), an
# all-pairs test one near 25 (exponent 2).
# Usage: bench/collide/run.sh BUILD_DIR [ROUNDS] [STEPS]
set -euo pipefail
bin="$(cd "${1:?build folder}" && pwd)/bin"
rounds="${2:-3}" steps="${3:-100}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/qpack" build "$(dirname "$0")/game" -o "$work/collide.game" >/dev/null
best() { sed -n 's/.*steps_per_second=\([0-9.]*\).*/\1/p' | sort -g | tail -1; }
declare -A rate
for count in 2000 10000; do
  runs=""
  for ((r = 0; r < rounds; ++r)); do
    out=$(cd "$work" && "$bin/qrunner" --headless --seed 12345 --steps $((steps + 10)) collide.game "$count" "$steps")
    echo "$out"
    runs+="$out"$'\n'
  done
  rate[$count]=$(best <<<"$runs")
  printf 'instances=%-6s best %.2f steps per second\n' "$count" "${rate[$count]}"
done
awk -v a="${rate[2000]}" -v b="${rate[10000]}" 'BEGIN {
  r = a / b
  printf "time per step grows %.2f times for 5 times the instances (exponent %.2f; linear 1, all pairs 2)\n", r, log(r) / log(5)
}'
