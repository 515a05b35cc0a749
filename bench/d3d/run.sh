#!/usr/bin/env bash
# 3D drawing against the machine's limit, headless, in a release build:
#   game    - bench/d3d/game packed with qpack and played by qrunner
#   raw_gl  - bench_raw_gl_3d: a plain SDL2 + OpenGL program drawing the same
#             triangles (the blocks from one buffer filled every frame; the
#             model from one buffer made once, drawn 20 times a frame)
# run interleaved, for two scenes: 10,000 lit, textured d3d_draw_block calls
# per frame from one draw event (the game should reach 0.8 of raw_gl), and a
# model of 200,000 triangles drawn 20 times per frame with d3d_model_draw
# (0.9). Prints every run, then the median frames per second and the ratio.
# Usage: bench/d3d/run.sh BUILD_DIR [ROUNDS] [FRAMES]
set -euo pipefail
bin="$(cd "${1:?build folder}" && pwd)/bin"
rounds="${2:-5}"
frames="${3:-30}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/qpack" build "$here/game" -o "$work/d3d.game" >/dev/null
export SDL_VIDEODRIVER=offscreen
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
fps() { sed -n 's/.*fps=//p' <<<"$1"; }
for scene in 0 1; do
  count=10000; n=$frames
  if [ "$scene" = 1 ]; then count=200000; n=$(( (frames + 5) / 6 )); fi
  game=(); raw=()
  for ((r = 0; r < rounds; ++r)); do
    g=$(cd "$work" && "$bin/qrunner" --headless --seed 12345 d3d.game "$scene" "$count" "$n")
    w=$("$bin/bench_raw_gl_3d" "$scene" "$count" "$n")
    printf '%s\n%s\n' "game $g" "$w"
    game+=("$(fps "$g")"); raw+=("$(fps "$w")")
  done
  mg=$(printf '%s\n' "${game[@]}" | median)
  mr=$(printf '%s\n' "${raw[@]}" | median)
  printf 'scene=%s count=%-6s  game %8.2f  raw_gl %8.2f fps  ratio %.2f\n' \
    "$scene" "$count" "$mg" "$mr" "$(awk -v a="$mg" -v b="$mr" 'BEGIN {print a / b}')"
done
