#!/usr/bin/env bash
# kelo-sync-server's two stores under 50 concurrent clients over HTTPS: two
# server processes sharing one PostgreSQL database (the many-users set-up,
# clients split evenly between them as a load balancer would) against one
# process on an SQLite file (the household default), in the same run.
# Sustained GET and PUT rate and 99th-percentile latency (wrk); the ratio is
# PostgreSQL over SQLite. Every save is committed before it is answered on
# both (SQLite: WAL with synchronous=FULL; PostgreSQL: synchronous_commit on,
# fsync on). PostgreSQL runs from Debian's package in a temporary cluster.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
SERVER="$BUILD_DIR/kelo-sync-server"
DURATION="${SYNC_BENCH_DURATION:-10s}"
CLIENTS=50
HALF=$((CLIENTS / 2))
for tool in wrk openssl node; do
  command -v "$tool" >/dev/null || { echo "sync-store bench needs $tool (scripts/apt-packages.txt)"; exit 1; }
done
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$pg_bin/initdb" ] || { echo "sync-store bench needs postgresql (scripts/apt-packages.txt)"; exit 1; }
[ -x "$SERVER" ] || { echo "$SERVER is missing: run make build"; exit 1; }

work=$(mktemp -d)
pids=()
as_owner=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  [ -f "$work/pg/data/postmaster.pid" ] && "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$work/key.pem" \
  -out "$work/cert.pem" -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null
node bench/sync-bench-snapshot.mjs > "$work/snapshot.json"

free_port() { node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})'; }

# PostgreSQL will not run as root: under root the cluster belongs to "postgres".
mkdir -p "$work/pg/data"
chmod 700 "$work/pg/data"
if [ "$(id -u)" = 0 ]; then
  chmod a+rx "$work"
  chown -R postgres:postgres "$work/pg"
  as_owner=(runuser -u postgres --)
fi
pg_port=$(free_port)
"${as_owner[@]}" "$pg_bin/initdb" -D "$work/pg/data" -U kelo --auth=trust -E UTF8 --locale=C --no-sync >/dev/null
"${as_owner[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w -t 120 \
  -o "-c listen_addresses='127.0.0.1' -c port=$pg_port -c unix_socket_directories='$work/pg' -c max_connections=50" start >/dev/null
"$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U kelo sync
pg_database="postgresql://kelo@127.0.0.1:$pg_port/sync"

started_origin=""
start_server() {  # database; sets started_origin (no subshell, so the PID is kept for cleanup)
  local out="$work/server-${#pids[@]}.out"
  "$SERVER" serve --database "$1" --certificate "$work/cert.pem" --private-key "$work/key.pem" \
    --address 127.0.0.1 --port 0 > "$out" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do grep -q "listening on" "$out" && break; sleep 0.1; done
  started_origin=$(grep -o 'https://[^/ ]*' "$out" | head -1)
  [ -n "$started_origin" ] || { cat "$out" >&2; exit 1; }
}

sqlite_keys=()
pg_keys=()
for _ in $(seq "$CLIENTS"); do
  sqlite_keys+=("$("$SERVER" add-key --database "$work/sync.db" 2>/dev/null)")
  pg_keys+=("$("$SERVER" add-key --database "$pg_database" 2>/dev/null)")
done
start_server "$work/sync.db"
sqlite_origin=$started_origin
start_server "$pg_database"
pg_first=$started_origin
start_server "$pg_database"
pg_second=$started_origin
# Every device has saved once, so GETs return the full state.
node bench/sync-server-saves.mjs "$sqlite_origin" "$work/cert.pem" "$work/snapshot.json" "$CLIENTS" "${sqlite_keys[@]}"
node bench/sync-server-saves.mjs "$pg_first" "$work/cert.pem" "$work/snapshot.json" "$CLIENTS" "${pg_keys[@]}"

# wrk prints "Requests/sec: N" and, with --latency, "99%  N(us|ms|s)".
wrk_run() {  # origin mode connections keys... -> wrk's output
  local origin=$1 mode=$2 connections=$3
  shift 3
  if [ "$mode" = get ]; then
    wrk -t2 -c"$connections" -d"$DURATION" --latency -H "Authorization: Bearer $1" "$origin/api/sync"
  else
    SYNC_KEYS="$*" SYNC_BODY="$work/snapshot.json" \
      wrk -t"$connections" -c"$connections" -d"$DURATION" --latency -s bench/sync-server-put.lua "$origin/api/sync"
  fi
}
figures() {  # wrk outputs... -> "summed rate, worst p99 ms, non-2xx"
  cat "$@" | awk '
    /^Requests\/sec:/ {rate += $2}
    $1 == "99%" {v=$2; if (v ~ /us$/) {sub(/us$/,"",v); v/=1000} else if (v ~ /ms$/) {sub(/ms$/,"",v)} else if (v ~ /s$/) {sub(/s$/,"",v); v*=1000}; if (v > p99) p99 = v}
    /Non-2xx/ {bad += $NF}
    END {print rate, p99 + 0, bad + 0}'
}

report() {  # name sqlite(rate p99 bad) postgres(rate p99 bad)
  printf '%-4s SQLite, 1 process %9.1f req/s  p99 %8.2f ms  (non-2xx %s) | PostgreSQL, 2 processes %9.1f req/s  p99 %8.2f ms  (non-2xx %s) | rate ratio %.3f\n' \
    "$1" "$2" "$3" "$4" "$5" "$6" "$7" "$(awk -v a="$5" -v b="$2" 'BEGIN {print a / b}')"
}

echo "body $(stat -c %s "$work/snapshot.json") bytes, $CLIENTS concurrent clients, $DURATION per run, load $(cut -d' ' -f1-3 /proc/loadavg)"
for mode in get put; do
  wrk_run "$sqlite_origin" "$mode" "$CLIENTS" "${sqlite_keys[@]}" > "$work/sqlite.wrk"
  wrk_run "$pg_first" "$mode" "$HALF" "${pg_keys[@]:0:$HALF}" > "$work/pg1.wrk" &
  first_wrk=$!
  wrk_run "$pg_second" "$mode" "$HALF" "${pg_keys[@]:$HALF}" > "$work/pg2.wrk"
  wait "$first_wrk"
  read -r s_rate s_p99 s_bad < <(figures "$work/sqlite.wrk")
  read -r p_rate p_p99 p_bad < <(figures "$work/pg1.wrk" "$work/pg2.wrk")
  report "${mode^^}" "$s_rate" "$s_p99" "$s_bad" "$p_rate" "$p_p99" "$p_bad"
done
