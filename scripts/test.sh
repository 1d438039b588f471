#!/usr/bin/env bash
# Every test suite, in order of speed. Stops at the first failing suite.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== native tests"
ctest --test-dir build-test --output-on-failure -j "$(nproc)"

echo "== UI unit and component tests"
npx vitest run

echo "== browser tests"
npx vitest run --config vitest.e2e.config.ts --project browser

echo "== real-app tests"
npx vitest run --config vitest.e2e.config.ts --project app
