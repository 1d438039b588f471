#!/usr/bin/env bash
# 10,000 stored tracks in the real WebKitGTK page: the time until the
# downloads page lists them all against one read of the same records, and the
# longest frame while scrolling through the list against idle frames.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build-test/kelo-deved ] || { echo "offline-list bench: build-test/kelo-deved is missing; run \`make build-test\`" >&2; exit 1; }
npx vitest run --config bench/vitest.bench.config.ts bench/offline-list.bench.run.ts 2>&1 | grep -E '^(listing|scroll)|FAIL|Error' || true
test "${PIPESTATUS[0]}" -eq 0
