#!/usr/bin/env bash
# Runs every test: the normal build, the sanitizer build (ASan + UBSan), and each
# fuzz target for a bounded time over its corpus. Ends with "N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-20}

bash scripts/setup.sh
bash scripts/check-includes.sh
bash scripts/check-format.sh

passed=0
failed=0
run_ctest() {  # build-dir label
  local log="$1/ctest.log"
  if ctest --test-dir "$1" --output-on-failure -j "$JOBS" --timeout 300 >"$log" 2>&1; then :; fi
  tail -n 40 "$log" | grep -v '^$' | tail -n 25
  local summary
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -1)
  local total=$(echo "$summary" | sed -E 's/.*out of ([0-9]+).*/\1/')
  local bad=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed.*/\1/')
  if [ -z "$summary" ]; then total=0; bad=1; echo "$2: ctest gave no summary"; fi
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  echo "$2: $((total - bad)) passed, $bad failed"
}

echo "== release build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
run_ctest build release

echo "== sanitizer build (ASan + UBSan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQR_SANITIZE=ON -DQR_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
# Mesa's software renderer draws on the calling thread (LP_NUM_THREADS=0): the
# leak checker stops every thread at exit, and renderer threads ending meanwhile
# can crash it.
LP_NUM_THREADS=0 ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" run_ctest build-asan sanitizer

echo "== fuzz targets (${FUZZ_SECONDS}s each)"
if [ -n "$(ls tests/fuzz/*/CMakeLists.txt 2>/dev/null)" ]; then
  fuzzlog=$(mktemp)
  JOBS="$JOBS" bash scripts/fuzz.sh --seconds "$FUZZ_SECONDS" --seed 1 | tee "$fuzzlog" || true
  summary=$(tail -n 1 "$fuzzlog")
  if [[ "$summary" =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
    passed=$((passed + BASH_REMATCH[1])); failed=$((failed + BASH_REMATCH[2]))
  else
    failed=$((failed + 1)); echo "fuzz targets: no summary"
  fi
  rm -f "$fuzzlog"
fi

echo
echo "${passed} passed, ${failed} failed"
[ "$failed" -eq 0 ]
