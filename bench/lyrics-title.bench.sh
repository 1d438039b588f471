#!/usr/bin/env bash
# The lyrics title rules on hostile titles (long runs of white space): how
# their time grows with the title's length, and against the plain patterns
# they replace, measured in the same run (ratios printed).
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
node node_modules/rolldown/bin/cli.mjs bench/lyricsTitle.ts --format esm --platform node --file "$out/lyrics-title.mjs" >/dev/null
node "$out/lyrics-title.mjs"
