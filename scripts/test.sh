#!/usr/bin/env bash
# Every test suite, in order of speed. Stops at the first failing suite; at
# the end prints one line with the totals of all suites.
set -euo pipefail
cd "$(dirname "$0")/.."

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

echo "== native tests"
ctest --test-dir build-test --output-on-failure -j "$(nproc)" | tee "$results/ctest.txt"

echo "== UI type check"
npx tsc --noEmit -p tsconfig.json

vitest_suite() {
  local name=$1
  shift
  npx vitest run "$@" --reporter=default --reporter=json --outputFile.json="$results/$name.json"
}

echo "== UI unit and component tests"
vitest_suite unit

echo "== browser tests"
vitest_suite browser --config vitest.e2e.config.ts --project browser

echo "== real-app tests"
vitest_suite app --config vitest.e2e.config.ts --project app

echo "== sync server tests"
vitest_suite sync-server --config vitest.e2e.config.ts --project sync-server

node scripts/test-totals.mjs "$results"
