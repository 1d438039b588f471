# Shared by the sync-server benchmarks (sourced): a throwaway certificate,
# kelo-sync-server and nginx over TLS on loopback, each stopped on exit.
# Needs: $work (a temporary folder) and $SERVER (the built server).
server_pid=""
nginx_pid=""
stop_servers() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
}

make_certificate() {
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$work/key.pem" \
    -out "$work/cert.pem" -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null
}

# make_snapshot FILE: a library of 120 tracks in favourites, history and two
# playlists (~30 KB).
make_snapshot() {
  node -e '
const track = (i) => ({ id: `v${String(i).padStart(10, "0")}`, title: `Titel ${i}`, artist: `Künstler ${i % 17}`,
  album: `Album ${i % 9}`, thumb: `https://i.ytimg.com/vi/v${String(i).padStart(10, "0")}/hqdefault.jpg`, kind: "song" });
const list = (from, n) => Array.from({ length: n }, (_, k) => track(from + k));
process.stdout.write(JSON.stringify({ version: 1, favs: list(0, 40), recent: list(40, 40),
  playlists: [{ id: "p1", name: "Morgens", tracks: list(80, 20) }, { id: "p2", name: "Abends", tracks: list(100, 20) }],
  region: "DE" }));' > "$1"
}

# start_sync_server [serve options...]: sets server_pid and server_origin.
start_sync_server() {
  "$SERVER" serve --database "$work/sync.db" --certificate "$work/cert.pem" --private-key "$work/key.pem" \
    --address 127.0.0.1 --port 0 "$@" > "$work/server.out" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do grep -q "listening on" "$work/server.out" && break; sleep 0.1; done
  server_origin=$(grep -o 'https://[^/ ]*' "$work/server.out" | head -1)
  [ -n "$server_origin" ] || { cat "$work/server.out"; exit 1; }
}

# start_nginx BODY_FILE: serves the file as /api/sync over TLS; PUT reads the
# body and answers with the file. Sets nginx_pid and nginx_origin.
start_nginx() {
  local port
  port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
  mkdir -p "$work/www/api" "$work/nginx"
  cp "$1" "$work/www/api/sync"
  # nginx's worker drops root for an unprivileged user, who must read the file.
  chmod a+rx "$work" "$work/www" "$work/www/api" && chmod a+r "$work/www/api/sync"
  cat > "$work/nginx.conf" <<NGINX
daemon off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 2048; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$port ssl;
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
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
  nginx_origin="https://127.0.0.1:$port"
}
