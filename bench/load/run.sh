#!/usr/bin/env bash
# Loading ~100 MB of compressed blocks against zlib alone; prints the ratio and
# the loader's peak memory against its budget: file + unscrambled body + twice
# the largest inflated block (+ what the loaded game keeps: the included files).
set -euo pipefail
BIN=${1:-build/bin/bench_load}
FILE=$(mktemp /tmp/qr_bench_load.XXXXXX)
trap 'rm -f "$FILE"' EXIT
"$BIN" make "$FILE" >/dev/null
size_kb=$(( $(stat -c %s "$FILE") / 1024 ))
best_load=999; best_zlib=999
for i in 1 2 3; do
  read -r t peak kept < <("$BIN" load "$FILE")
  read -r z zpeak compressed < <("$BIN" inflate "$FILE")
  best_load=$(echo "if ($t < $best_load) $t else $best_load" | bc -l)
  best_zlib=$(echo "if ($z < $best_zlib) $z else $best_zlib" | bc -l)
done
block_kb=4096
budget=$(( size_kb + size_kb + 2 * block_kb + kept ))
echo "compressed blocks: ${compressed} KB; file: ${size_kb} KB"
printf "load %.3f s, zlib alone %.3f s, ratio %.2f (target <= 1.30)\n" "$best_load" "$best_zlib" \
  "$(echo "$best_load / $best_zlib" | bc -l)"
echo "peak ${peak} KB; budget ${budget} KB (file + body + 2 x largest block + ${kept} KB the game keeps)"
