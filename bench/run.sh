#!/usr/bin/env bash
# Runs every benchmark (bench/*.bench.sh) in turn. Each prints its figures as
# ratios against a baseline it measures in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
for b in bench/*.bench.sh; do
  [ -e "$b" ] || continue
  echo "== $(basename "$b" .bench.sh)"
  bash "$b" || { echo "benchmark $b failed"; status=1; }
done
exit $status
