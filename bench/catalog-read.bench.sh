#!/usr/bin/env bash
# Reading real YouTube Music answers into tracks, artist hits and artist
# pages, compared with JSON.parse of the same text alone (ratio printed).
set -euo pipefail
cd "$(dirname "$0")/.."
fixtures="$(cd .. && pwd)/shared/fixtures/innertube"
if [ ! -d "$fixtures" ]; then
  echo "catalog-read: skipped, the real YouTube Music answers are not at $fixtures"
  exit 0
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
node node_modules/rolldown/bin/cli.mjs bench/catalog-read.ts --format esm --platform node --file "$out/catalog-read.mjs" >/dev/null
node "$out/catalog-read.mjs" "$fixtures"
