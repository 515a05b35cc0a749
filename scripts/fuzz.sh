#!/usr/bin/env bash
# Runs every fuzz target over a copy of its corpus for a bounded time: each for
# --minutes N (default 10) or --seconds N (the test command's short run), with
# a memory limit of 2048 MB and 10 s per input. Findings are written to
# build-fuzz/<target>-crash-... and the run ends with "N passed, N failed".
# --only NAME runs one target. --seed N makes the run repeatable: the same
# mutations in the same order every time (the test command uses it, so that a
# finding there is a fault of the change and not of chance).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
SECONDS_EACH=600
ONLY=""
SEED_ARG=()
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) SECONDS_EACH=$(($2 * 60)); shift 2 ;;
    --seconds) SECONDS_EACH="$2"; shift 2 ;;
    --only) ONLY="$2"; shift 2 ;;
    --seed) SEED_ARG=(-seed="$2"); shift 2 ;;
    *) echo "usage: scripts/fuzz.sh [--minutes N | --seconds N] [--seed N] [--only TARGET]" >&2; exit 2 ;;
  esac
done
JOBS=${JOBS:-4}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQR_FUZZ=ON -DQR_TESTS=OFF -DQR_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$JOBS" --target $(cut -d' ' -f1 build-fuzz/fuzz_targets.txt)

passed=0
failed=0
while read -r name corpus; do
  [ -z "$ONLY" ] || [ "$name" = "$ONLY" ] || [ "$name" = "fuzz_$ONLY" ] || continue
  work=$(mktemp -d)
  cp -r "$corpus/." "$work/" 2>/dev/null || true
  if "build-fuzz/bin/$name" "$work" "${SEED_ARG[@]}" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 \
      -timeout=10 -artifact_prefix="$ROOT/build-fuzz/${name}-" >"build-fuzz/$name.log" 2>&1; then
    passed=$((passed + 1)); echo "fuzz $name: no crash"
  else
    failed=$((failed + 1)); echo "fuzz $name: FAILED"; tail -n 30 "build-fuzz/$name.log"
  fi
  rm -rf "$work"
done < build-fuzz/fuzz_targets.txt

echo
echo "${passed} passed, ${failed} failed"
[ "$failed" -eq 0 ]
