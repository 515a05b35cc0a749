#!/usr/bin/env bash
# Particle throughput against a peer framework's twin of the same workload
# (shared/bench/particles beside the repository): one system, one type
# with a 16 x 16 soft disc, N / 60 particles a step, each living 60 steps.
#   qrunner - bench/particles/game packed with qpack, played headless
#   peer    - the twin, run by the `love` program under a virtual X display
# Both use Mesa's software renderer. For N = 10,000 and 100,000, with the
# system outside the view ("offscreen") and inside it ("draw"), the runs of
# the two are interleaved; prints every run, then the medians and the ratio.
# Needs the Debian packages love and xvfb (not part of the build).
# Usage: bench/particles/run.sh BUILD_DIR [ROUNDS] [FRAMES] [FRAMES_DRAWN]
set -euo pipefail
bin="$(cd "${1:?build folder}" && pwd)/bin"
rounds="${2:-3}"
frames="${3:-600}"
frames_drawn="${4:-120}"
here="$(cd "$(dirname "$0")" && pwd)"
# The shared folder beside the repository, or beside a folder holding it (a worktree).
twin=""
for up in ../../.. ../../../..; do
  if [ -f "$here/$up/shared/bench/particles/love/main.lua" ]; then
    twin="$(cd "$here/$up/shared/bench/particles/love" && pwd)"; break
  fi
done
for tool in love Xvfb; do
  command -v "$tool" >/dev/null || { echo "needs $tool: apt-get install -y love xvfb" >&2; exit 2; }
done
[ -n "$twin" ] || { echo "the peer's twin (shared/bench/particles/love) is not beside the repository" >&2; exit 2; }
work="$(mktemp -d)"
display=""
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A display number nobody uses.
for n in $(seq 90 120); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 2; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
"$bin/qpack" build "$here/game" -o "$work/particles.game" >/dev/null
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
fps() { sed -n 's/.*fps=//p' <<<"$1"; }
for mode in offscreen draw; do
  for count in 10000 100000; do
    n=$frames; [ "$mode" = draw ] && n=$frames_drawn
    [ "$mode" = draw ] && [ "$count" = 100000 ] && n=$((frames_drawn / 4))
    ours=(); peer=()
    for ((r = 0; r < rounds; ++r)); do
      q=$(cd "$work" && SDL_VIDEODRIVER=offscreen "$bin/qrunner" --headless --seed 12345 \
        particles.game "$count" "$mode" "$n")
      p=$(DISPLAY="$display" love "$twin" "$count" "$n" "$mode" 2>/dev/null | grep '^particles')
      printf '%s\n%s\n' "$q" "peer $p"
      ours+=("$(fps "$q")"); peer+=("$(fps "$p")")
    done
    mq=$(printf '%s\n' "${ours[@]}" | median)
    mp=$(printf '%s\n' "${peer[@]}" | median)
    printf 'N=%-6s mode=%-9s qrunner %8.2f  peer %8.2f fps  ratio %.2f\n' "$count" "$mode" \
      "$mq" "$mp" "$(awk -v a="$mq" -v b="$mp" 'BEGIN {print a / b}')"
  done
done
