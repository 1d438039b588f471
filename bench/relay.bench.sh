#!/usr/bin/env bash
# Catalogue relay against a loopback server: a relayed round trip against a
# direct libcurl request, and three concurrent slow calls against one call.
# Ratios compare with baselines measured in this same run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" --target kelo_relay_bench -j "$(nproc)" >/dev/null
"$BUILD_DIR/kelo_relay_bench"
