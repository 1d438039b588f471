#!/usr/bin/env bash
# 10,000 stored tracks in the real WebKitGTK page: the time until the
# downloads page lists them all against one read of the same records, and the
# longest frame while scrolling through the list against idle frames.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build-test/kelo-deved ] || { echo "offline-list bench: build-test/kelo-deved is missing; run \`make build-test\`" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
npx vitest run --config bench/vitest.bench.config.ts bench/offline-list.bench.run.ts >"$log" 2>&1 || status=$?
grep -E 'listing [0-9]|scrolling through|FAIL|Error' "$log" || true
[ "$status" -eq 0 ] || { tail -40 "$log" >&2; exit "$status"; }
