#!/usr/bin/env bash
# kelo-sync-server under 50 concurrent clients over HTTPS, against nginx
# serving a static file of the same size over TLS on this machine in the same
# run: sustained GET and PUT rate and 99th-percentile latency (wrk), and the
# server's memory (PSS) after 10,000 saves against nginx's after its runs.
# Every save is committed to disk before it is answered; nginx's "PUT" only
# reads the body and answers with the file, so the PUT ratio is the price of
# durable storage.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
SERVER="$BUILD_DIR/kelo-sync-server"
DURATION="${SYNC_BENCH_DURATION:-10s}"
CLIENTS=50
for tool in wrk nginx openssl node; do
  command -v "$tool" >/dev/null || { echo "sync-server bench needs $tool (scripts/apt-packages.txt)"; exit 1; }
done
[ -x "$SERVER" ] || { echo "$SERVER is missing: run make build"; exit 1; }

work=$(mktemp -d)
. bench/sync-server-lib.sh
cleanup() {
  stop_servers
  rm -rf "$work"
}
trap cleanup EXIT

make_certificate

make_snapshot "$work/snapshot.json"
body_bytes=$(stat -c %s "$work/snapshot.json")

keys=()
for _ in $(seq "$CLIENTS"); do keys+=("$("$SERVER" add-key --database "$work/sync.db")"); done
start_sync_server
# Every device has saved once, so GETs return the full state.
node bench/sync-server-saves.mjs "$server_origin" "$work/cert.pem" "$work/snapshot.json" "$CLIENTS" "${keys[@]}"

start_nginx "$work/snapshot.json"

# wrk prints "Requests/sec: N" and, with --latency, "99%  N(us|ms|s)".
run_wrk() {  # origin mode -> "rate p99_ms non2xx"
  local origin=$1 mode=$2 out
  if [ "$mode" = get ]; then
    out=$(wrk -t2 -c"$CLIENTS" -d"$DURATION" --latency -H "Authorization: Bearer ${keys[0]}" "$origin/api/sync")
  else
    out=$(SYNC_KEYS="${keys[*]}" SYNC_BODY="$work/snapshot.json" \
      wrk -t"$CLIENTS" -c"$CLIENTS" -d"$DURATION" --latency -s bench/sync-server-put.lua "$origin/api/sync")
  fi
  local rate p99 bad
  rate=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {v=$2; if (v ~ /us$/) {sub(/us$/,"",v); v/=1000} else if (v ~ /ms$/) {sub(/ms$/,"",v)} else if (v ~ /s$/) {sub(/s$/,"",v); v*=1000}; print v}' <<<"$out")
  bad=$(awk '/Non-2xx/ {print $NF}' <<<"$out")
  echo "$rate $p99 ${bad:-0}"
}

pss_kb() { awk '/^Pss:/ {s += $2} END {print s + 0}' "$@"; }

report() {  # name server(rate p99 bad) nginx(rate p99 bad)
  local name=$1 sr=$2 sp=$3 sb=$4 nr=$5 np=$6 nb=$7
  printf '%-4s server %9.1f req/s  p99 %8.2f ms  (non-2xx %s) | nginx %9.1f req/s  p99 %8.2f ms  (non-2xx %s) | rate ratio %.3f  p99 ratio %.2f\n' \
    "$name" "$sr" "$sp" "$sb" "$nr" "$np" "$nb" "$(awk -v a="$sr" -v b="$nr" 'BEGIN {print a / b}')" \
    "$(awk -v a="$sp" -v b="$np" 'BEGIN {print (b > 0 ? a / b : 0)}')"
}

echo "body $body_bytes bytes, $CLIENTS concurrent clients, $DURATION per run"
read -r sg_rate sg_p99 sg_bad < <(run_wrk "$server_origin" get)
read -r ng_rate ng_p99 ng_bad < <(run_wrk "$nginx_origin" get)
report GET "$sg_rate" "$sg_p99" "$sg_bad" "$ng_rate" "$ng_p99" "$ng_bad"
read -r sp_rate sp_p99 sp_bad < <(run_wrk "$server_origin" put)
read -r np_rate np_p99 np_bad < <(run_wrk "$nginx_origin" put)
report PUT "$sp_rate" "$sp_p99" "$sp_bad" "$np_rate" "$np_p99" "$np_bad"

node bench/sync-server-saves.mjs "$server_origin" "$work/cert.pem" "$work/snapshot.json" 10000 "${keys[@]}"
server_pss=$(pss_kb "/proc/$server_pid/smaps_rollup")
nginx_pss=$(pss_kb $(for p in $nginx_pid $(pgrep -P "$nginx_pid" || true); do echo "/proc/$p/smaps_rollup"; done))
printf 'PSS  server %d KiB after 10,000 more saves | nginx %d KiB | ratio %.2f\n' \
  "$server_pss" "$nginx_pss" "$(awk -v a="$server_pss" -v b="$nginx_pss" 'BEGIN {print a / b}')"
