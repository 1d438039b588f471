#!/usr/bin/env bash
# Builds the relay's fuzz target with clang (libFuzzer + AddressSanitizer +
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs it for a bounded time.
# Any crash, failed invariant or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
BUILD_DIR=build-fuzz

cmake -S . -B "$BUILD_DIR" -DKELO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD_DIR" --target kelo_relay_fuzz -j "$(nproc)"

# New inputs go to the working corpus; the seeds in the repository stay as they are.
corpus="$BUILD_DIR/corpus/catalog_request_check"
mkdir -p "$corpus"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

echo "fuzzing the catalogue request checks for ${FUZZ_SECONDS} s"
"$BUILD_DIR/kelo_relay_fuzz" \
  -max_total_time="$FUZZ_SECONDS" -max_len=20000 -timeout=10 -rss_limit_mb=2048 \
  -dict=tests/fuzz/catalog_request.dict -artifact_prefix="$BUILD_DIR/" -print_final_stats=1 \
  "$corpus" tests/fuzz/seeds
