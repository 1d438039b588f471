#!/usr/bin/env bash
# Builds the relay's fuzz target with clang (libFuzzer + AddressSanitizer +
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs it for a few million
# executions (FUZZ_RUNS), at most FUZZ_SECONDS. Any crash, failed invariant,
# sanitizer report or body that the relay and the second JSON parser judge
# differently fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_RUNS="${FUZZ_RUNS:-3000000}"
FUZZ_SECONDS="${FUZZ_SECONDS:-1800}"
BUILD_DIR=build-fuzz
# The working corpus outlives `make clean` so each run starts where the last
# one stopped; it is git-ignored. The seeds in the repository stay as they are.
CORPUS_DIR="${FUZZ_CORPUS_DIR:-fuzz-corpus/catalog_request_check}"

cmake -S . -B "$BUILD_DIR" -DKELO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD_DIR" --target kelo_relay_fuzz -j "$(nproc)"

mkdir -p "$CORPUS_DIR"
# A corpus from before it moved out of the build folder is taken along.
if [ -d "$BUILD_DIR/corpus/catalog_request_check" ]; then
  cp -n "$BUILD_DIR"/corpus/catalog_request_check/* "$CORPUS_DIR"/ 2>/dev/null || true
fi
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

echo "fuzzing the catalogue request checks: ${FUZZ_RUNS} executions, at most ${FUZZ_SECONDS} s; corpus in ${CORPUS_DIR}"
"$BUILD_DIR/kelo_relay_fuzz" \
  -runs="$FUZZ_RUNS" -max_total_time="$FUZZ_SECONDS" -max_len=20000 -timeout=10 -rss_limit_mb=2048 \
  -dict=tests/fuzz/catalog_request.dict -artifact_prefix="$BUILD_DIR/" -print_final_stats=1 \
  "$CORPUS_DIR" tests/fuzz/seeds
