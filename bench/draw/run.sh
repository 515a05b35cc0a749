#!/usr/bin/env bash
# Sprite drawing against the machine's limit, headless, in a release build:
#   game    - bench/draw/game packed with qpack and played by qrunner: one draw
#             event calls draw_sprite_ext for every sprite (the figure that counts)
#   device  - bench_draw: the same calls made from C++ (the drawing without the script)
#   raw_gl  - bench_raw_gl: a plain SDL2 + OpenGL program drawing the same quads
#             from one buffer per frame
# run interleaved. Prints every run, then the median frames per second of each
# and the ratios game / raw_gl and device / raw_gl (the game should reach 0.8).
# Usage: bench/draw/run.sh BUILD_DIR [ROUNDS] [FRAMES] [FRAMES_IN_VIEW]
# (the software rasteriser fills 32 x 32 sprites slowly: fewer frames in view)
set -euo pipefail
bin="$(cd "${1:?build folder}" && pwd)/bin"
rounds="${2:-3}"
frames="${3:-300}"
frames_in_view="${4:-4}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/qpack" build "$here/game" -o "$work/sprites.game" >/dev/null
export SDL_VIDEODRIVER=offscreen
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
fps() { sed -n 's/.*fps=//p' <<<"$1"; }
for count in 10000 50000; do
  for outside in 0 1; do
    game=(); device=(); raw=()
    n=$frames; [ "$outside" = 0 ] && n=$frames_in_view
    [ "$count" = 50000 ] && [ "$outside" = 1 ] && n=$((frames / 5))
    for ((r = 0; r < rounds; ++r)); do
      g=$(cd "$work" && "$bin/qrunner" --headless --seed 12345 sprites.game "$count" "$outside" "$n")
      d=$("$bin/bench_draw" "$count" "$outside" "$n")
      w=$("$bin/bench_raw_gl" "$count" "$outside" "$n")
      printf '%s\n%s\n%s\n' "game $g" "$d" "$w"
      game+=("$(fps "$g")"); device+=("$(fps "$d")"); raw+=("$(fps "$w")")
    done
    mg=$(printf '%s\n' "${game[@]}" | median)
    md=$(printf '%s\n' "${device[@]}" | median)
    mr=$(printf '%s\n' "${raw[@]}" | median)
    printf 'sprites=%-6s outside=%s  game %8.2f  device %8.2f  raw_gl %8.2f fps  ratio game %.2f  device %.2f\n' \
      "$count" "$outside" "$mg" "$md" "$mr" \
      "$(awk -v a="$mg" -v b="$mr" 'BEGIN {print a / b}')" \
      "$(awk -v a="$md" -v b="$mr" 'BEGIN {print a / b}')"
  done
done
