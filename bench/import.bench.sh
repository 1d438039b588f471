#!/usr/bin/env bash
# Importing a batch of generated audio files (KELO_BENCH_IMPORT_FILES, default
# 200 of about 5 MiB, about 1 GiB in all) in the real WebKitGTK page, against
# sha256sum of the same files; and the page's memory (PSS summed over the
# program's processes) after the batch against before it.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build-test/kelo-deved ] || { echo "import bench: build-test/kelo-deved is missing; run \`make build-test\`" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
npx vitest run --config bench/vitest.bench.config.ts bench/import.bench.run.ts >"$log" 2>&1 || status=$?
grep -E 'import of|longest frame|memory of|FAIL|Error' "$log" || true
[ "$status" -eq 0 ] || { tail -40 "$log" >&2; exit "$status"; }
