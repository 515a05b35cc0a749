#!/usr/bin/env bash
# Sprite drawing against the machine's limit: the runner's draw_sprite_ext
# (bench_draw) and a plain SDL2 + OpenGL program drawing the same quads from
# one buffer per frame (bench_raw_gl), run interleaved, headless, in a release
# build. Prints every run, then the median frames per second of each and the
# ratio runner / plain (the runner should reach 0.8 or more).
# Usage: bench/draw/run.sh BUILD_DIR [ROUNDS] [FRAMES] [FRAMES_IN_VIEW]
# (the software rasteriser fills 32 x 32 sprites slowly: fewer frames in view)
set -euo pipefail
bin="${1:?build folder}/bin"
rounds="${2:-3}"
frames="${3:-60}"
frames_in_view="${4:-3}"
export SDL_VIDEODRIVER=offscreen
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for count in 10000 50000; do
  for outside in 0 1; do
    ours=(); raw=()
    n=$frames; [ "$outside" = 0 ] && n=$frames_in_view
    for ((r = 0; r < rounds; ++r)); do
      o=$("$bin/bench_draw" "$count" "$outside" "$n"); echo "$o"
      w=$("$bin/bench_raw_gl" "$count" "$outside" "$n"); echo "$w"
      ours+=("$(sed 's/.*fps=//' <<<"$o")"); raw+=("$(sed 's/.*fps=//' <<<"$w")")
    done
    mo=$(printf '%s\n' "${ours[@]}" | median); mr=$(printf '%s\n' "${raw[@]}" | median)
    printf 'sprites=%-6s outside=%s  qrunner %8.2f fps  raw_gl %8.2f fps  ratio %.2f\n' \
      "$count" "$outside" "$mo" "$mr" "$(awk -v a="$mo" -v b="$mr" 'BEGIN {print a / b}')"
  done
done
