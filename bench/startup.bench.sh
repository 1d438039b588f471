#!/usr/bin/env bash
# Start-up to first paint, memory after start (PSS summed over the program's
# processes), idle CPU after start with nothing playing (KELO_BENCH_IDLE_S
# seconds, default 10) and binary size of build/kelo-deved, each start measured against
# a bare WebKitGTK window (bench/bare_webview.c) in the same run, on a private
# Xvfb display and session bus. KELO_BENCH_RUNS starts of each (default 7),
# alternating; medians are reported. Where OpenGL is only emulated (no DRM
# render node) the bare window is measured once more compositing nothing, as
# the program then paints. Each fresh start of the program is followed by a
# second one in the same home folder, as a user starts it every day.
set -euo pipefail
cd "$(dirname "$0")/.."

app=build/kelo-deved
[ -x "$app" ] || { echo "startup bench: $app is missing; run \`make build\`" >&2; exit 1; }
out=build/bench
mkdir -p "$out"
cc -O2 -o "$out/bare-webview" bench/bare_webview.c $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1)

xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  dbus-run-session --config-file=tests/fakes/session-bus.conf -- bash bench/startup_session.sh "$app" "$out/bare-webview" "${KELO_BENCH_RUNS:-7}" "$out"
