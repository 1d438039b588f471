#!/usr/bin/env bash
# Importing in the real WebKitGTK page: a batch of generated files
# (KELO_BENCH_IMPORT_FILES, default 200 of about 5 MiB, about 1 GiB in all)
# against sha256sum plus cp of the same files, with the longest frame and the
# cost of each step for one large MP3; and the program's memory (PSS summed
# over its processes) over a 1,000-file batch with broken tags
# (KELO_BENCH_IMPORT_MIX_FILES), all with one cover or with
# KELO_BENCH_IMPORT_MIX_COVERS distinct covers in turn.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build-test/kelo-deved ] || { echo "import bench: build-test/kelo-deved is missing; run \`make build-test\`" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
npx vitest run --config bench/vitest.bench.config.ts bench/import.bench.run.ts >"$log" 2>&1 || status=$?
grep -E 'import of|import longest|import memory|FAIL|Error' "$log" || true
[ "$status" -eq 0 ] || { tail -40 "$log" >&2; exit "$status"; }
