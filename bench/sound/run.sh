#!/usr/bin/env bash
# The mixer against SDL2_mixer: 256 looping voices, each with its own volume
# and pan, mixed for 60 seconds of audio by our mixer offline and by SDL2_mixer
# through its own mixer, interleaved over ROUNDS rounds; then 32 voices with two
# effects each (echo and equaliser) in our mixer, and the latency from a play
# command to the first sample leaving the mixer. The last line is
# `mix ratio X.XX`: our best CPU time per second of audio over SDL2_mixer's
# (at most 1.0 is the goal).
# Usage: bench/sound/run.sh BUILD_DIR [ROUNDS]
set -euo pipefail
bin="$(cd "${1:?build folder}" && pwd)/bin"
rounds="${2:-3}"
value() { sed -n 's/.*cpu_ms_per_audio_s=\([0-9.]*\).*/\1/p'; }
ours=() theirs=()
for ((r = 0; r < rounds; ++r)); do
  out=$("$bin/bench_sound_mix" plain); echo "$out"; ours+=("$(value <<<"$out")")
  out=$("$bin/bench_sound_sdlmixer" 2>/dev/null); echo "$out"; theirs+=("$(value <<<"$out")")
done
for ((r = 0; r < rounds; ++r)); do "$bin/bench_sound_mix" effects; done
"$bin/bench_sound_mix" latency
best() { printf '%s\n' "$@" | sort -g | head -1; }
a=$(best "${ours[@]}") b=$(best "${theirs[@]}")
echo "best: ours $a ms, SDL2_mixer $b ms of CPU per second of audio"
awk -v a="$a" -v b="$b" 'BEGIN { printf "mix ratio %.2f\n", a / b }'
