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
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$work/key.pem" \
  -out "$work/cert.pem" -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null

# A library of 120 tracks in favourites, history and two playlists (~30 KB).
node -e '
const track = (i) => ({ id: `v${String(i).padStart(10, "0")}`, title: `Titel ${i}`, artist: `Künstler ${i % 17}`,
  album: `Album ${i % 9}`, thumb: `https://i.ytimg.com/vi/v${String(i).padStart(10, "0")}/hqdefault.jpg`, kind: "song" });
const list = (from, n) => Array.from({ length: n }, (_, k) => track(from + k));
process.stdout.write(JSON.stringify({ version: 1, favs: list(0, 40), recent: list(40, 40),
  playlists: [{ id: "p1", name: "Morgens", tracks: list(80, 20) }, { id: "p2", name: "Abends", tracks: list(100, 20) }],
  region: "DE" }));' > "$work/snapshot.json"
body_bytes=$(stat -c %s "$work/snapshot.json")

keys=()
for _ in $(seq "$CLIENTS"); do keys+=("$("$SERVER" add-key --database "$work/sync.db")"); done
"$SERVER" serve --database "$work/sync.db" --certificate "$work/cert.pem" --private-key "$work/key.pem" \
  --address 127.0.0.1 --port 0 > "$work/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q "listening on" "$work/server.out" && break; sleep 0.1; done
server_origin=$(grep -o 'https://[^/ ]*' "$work/server.out" | head -1)
[ -n "$server_origin" ] || { cat "$work/server.out"; exit 1; }
# Every device has saved once, so GETs return the full state.
node bench/sync-server-saves.mjs "$server_origin" "$work/cert.pem" "$work/snapshot.json" "$CLIENTS" "${keys[@]}"

nginx_port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
mkdir -p "$work/www/api" "$work/nginx"
cp "$work/snapshot.json" "$work/www/api/sync"
# nginx's worker drops root for an unprivileged user, who must read the file.
chmod a+rx "$work" "$work/www" "$work/www/api" && chmod a+r "$work/www/api/sync"
cat > "$work/nginx.conf" <<NGINX
daemon off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$nginx_port ssl;
    ssl_certificate $work/cert.pem;
    ssl_certificate_key $work/key.pem;
    root $work/www;
    default_type application/json;
    client_max_body_size 8m;
    client_body_buffer_size 1m;
    # PUT: read the body, then answer with the file.
    error_page 405 =200 \$uri;
  }
}
NGINX
nginx -c "$work/nginx.conf" -p "$work/nginx" &
nginx_pid=$!
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break; sleep 0.1; done
nginx_origin="https://127.0.0.1:$nginx_port"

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
