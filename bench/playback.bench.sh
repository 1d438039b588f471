#!/usr/bin/env bash
# Processor time of all the program's processes while an imported MP3, then a
# 640x360 video at 30 frames a second, plays:
# window shown and now-playing sheet open, each against the same playback
# with the window hidden in the tray, in the same run. KELO_BENCH_PLAYBACK_S
# seconds per state (default 30), KELO_BENCH_PLAYBACK_ROUNDS rounds (default 5);
# KELO_BENCH_PLAYBACK_ONLY=MP3 or =video measures that file alone.
# Runs the test build (build-test), whose WebDriver imports the file and opens
# the sheet; the page and the webview are those of the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build-test/kelo-deved ] || { echo "playback bench: build-test/kelo-deved is missing; run \`make build-test\`" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
npx vitest run --config bench/vitest.bench.config.ts bench/playback.bench.run.ts >"$log" 2>&1 || status=$?
grep -E 'playback CPU|FAIL|Error' "$log" || true
[ "$status" -eq 0 ] || { tail -40 "$log" >&2; exit "$status"; }
