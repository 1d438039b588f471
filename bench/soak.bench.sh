#!/usr/bin/env bash
# Playback soak: three short imported files on repeat in the real program for
# KELO_BENCH_SOAK_MINUTES (default 20); the web process's own memory
# (Pss_Anon) at the end against its value after the first 2 minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build-test/kelo-deved ] || { echo "soak bench: build-test/kelo-deved is missing; run \`make build-test\`" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
npx vitest run --config bench/vitest.bench.config.ts bench/soak.bench.run.ts >"$log" 2>&1 || status=$?
grep -E 'soak|FAIL|Error' "$log" || true
[ "$status" -eq 0 ] || { tail -40 "$log" >&2; exit "$status"; }
