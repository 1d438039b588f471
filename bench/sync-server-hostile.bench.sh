#!/usr/bin/env bash
# kelo-sync-server while 500 idle keep-alive connections and 100 connections
# stalled inside the TLS handshake are held, against nginx in the same test
# over TLS on this machine in the same run: the latency (median and 99th
# percentile) of a normal GET on a fresh connection, quiet and under that
# load. Both run with nginx's default limits for these waits (60 s for a
# request head, 75 s for keep-alive), so every connection stays held for the
# whole measurement; the held counts before and after the measurement show it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
SERVER="$BUILD_DIR/kelo-sync-server"
IDLE=500
STALLED=100
SAMPLES="${SYNC_HOSTILE_SAMPLES:-200}"
for tool in nginx openssl node; do
  command -v "$tool" >/dev/null || { echo "sync-server-hostile bench needs $tool (scripts/apt-packages.txt)"; exit 1; }
done
[ -x "$SERVER" ] || { echo "$SERVER is missing: run make build"; exit 1; }
# Every held connection is a descriptor on both sides.
ulimit -n 4096 2>/dev/null || true

work=$(mktemp -d)
. bench/sync-server-lib.sh
cleanup() {
  stop_servers
  rm -rf "$work"
}
trap cleanup EXIT

make_certificate
make_snapshot "$work/snapshot.json"
key=$("$SERVER" add-key --database "$work/sync.db")
start_sync_server --handshake-timeout 60 --header-timeout 60 --idle-timeout 75
node bench/sync-server-saves.mjs "$server_origin" "$work/cert.pem" "$work/snapshot.json" 1 "$key"
start_nginx "$work/snapshot.json"

measure() { node bench/sync-server-hostile.mjs "$1" "$work/cert.pem" "$key" "$IDLE" "$STALLED" "$SAMPLES"; }
read -r sq50 sq99 sl50 sl99 sheld sheld_after < <(measure "$server_origin")
read -r nq50 nq99 nl50 nl99 nheld nheld_after < <(measure "$nginx_origin")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {print (b > 0 ? a / b : 0)}'; }
echo "GET on a fresh TLS connection, $SAMPLES samples; load: $IDLE idle + $STALLED stalled connections"
printf 'quiet   server p50 %7.2f ms  p99 %7.2f ms | nginx p50 %7.2f ms  p99 %7.2f ms | p50 ratio %.2f  p99 ratio %.2f\n' \
  "$sq50" "$sq99" "$nq50" "$nq99" "$(ratio "$sq50" "$nq50")" "$(ratio "$sq99" "$nq99")"
printf 'loaded  server p50 %7.2f ms  p99 %7.2f ms | nginx p50 %7.2f ms  p99 %7.2f ms | p50 ratio %.2f  p99 ratio %.2f\n' \
  "$sl50" "$sl99" "$nl50" "$nl99" "$(ratio "$sl50" "$nl50")" "$(ratio "$sl99" "$nl99")"
echo "held    server $sheld before, $sheld_after after | nginx $nheld before, $nheld_after after (of $((IDLE + STALLED)))"
