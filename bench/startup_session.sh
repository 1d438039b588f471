#!/usr/bin/env bash
# Inside the private display and bus of startup.bench.sh: starts the fake
# tray host and notification daemon, measures each program in turn, prints
# the figures. Arguments: <app> <baseline> <runs> <out-dir>.
set -euo pipefail
app=$1 baseline=$2 runs=$3 out=$4
python=/usr/bin/python3
results="$out/startup-results.jsonl"
: > "$results"

$python tests/fakes/status_notifier_watcher.py > /dev/null & watcher=$!
$python tests/fakes/notification_daemon.py > /dev/null & notifier=$!
homes=()
cleanup() {
  kill "$watcher" "$notifier" 2>/dev/null || true
  wait "$watcher" "$notifier" 2>/dev/null || true
  for home in "${homes[@]}"; do rm -rf "$home"; done
}
trap cleanup EXIT
sleep 1

new_home() { # sets $home to a fresh home folder, removed at the end
  home=$(mktemp -d /tmp/kelo-bench-XXXXXX)
  homes+=("$home")
}

measure() { # <label> <title> <program> [args...]: in a fresh home folder
  new_home
  measure_in "$home" "$@"
}

measure_in() { # <home> <label> <title> <program> [args...]
  local home=$1 label=$2 title=$3
  shift 3
  local line
  line=$(HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache NO_AT_BRIDGE=1 GIO_USE_VFS=local \
    $python bench/startup_probe.py "$title" "$@")
  echo "{\"label\":\"$label\",\"result\":$line}" >> "$results"
}

# Where OpenGL is only emulated the program composites nothing; the bare
# window is then measured a second time painting the same way, so that the
# program's own cost shows beside the gain of its way of painting.
emulated=1
compgen -G '/dev/dri/renderD*' > /dev/null && emulated=0
for ((i = 0; i < runs; i++)); do
  measure baseline "bare webview" "$baseline"
  [ "$emulated" = 1 ] && measure baseline-same "bare webview" "$baseline" --no-compositing
  measure app "KELO DEVED" "$app"
  # The start a user makes every day: the same home folder again, with what
  # the first start left there (the page's storage, its registered worker).
  measure_in "$home" app-again "KELO DEVED" "$app"
done

$python - "$results" "$app" <<'PY'
import json, os, statistics, sys
results, app = sys.argv[1], sys.argv[2]
rows = [json.loads(line) for line in open(results)]
def median(label, key):
    return statistics.median(row["result"][key] for row in rows if row["label"] == label)
paint_app, paint_base = median("app", "firstPaintMs"), median("baseline", "firstPaintMs")
window_app, window_base = median("app", "windowMs"), median("baseline", "windowMs")
pss_app, pss_base = median("app", "pssKiB"), median("baseline", "pssKiB")
runs = sum(1 for row in rows if row["label"] == "app")
print(f"startup to first paint ({runs} starts each, median): kelo-deved {paint_app:.0f} ms, "
      f"bare WebKitGTK window {paint_base:.0f} ms, ratio {paint_app / paint_base:.2f}")
print(f"startup to window created (median): kelo-deved {window_app:.0f} ms, "
      f"bare WebKitGTK window {window_base:.0f} ms, ratio {window_app / window_base:.2f}")
print(f"memory after start (PSS, all processes, median): kelo-deved {pss_app / 1024:.1f} MiB, "
      f"bare WebKitGTK window {pss_base / 1024:.1f} MiB, ratio {pss_app / pss_base:.2f}")
cpu_app, cpu_base = median("app", "idleCpuPct"), median("baseline", "idleCpuPct")
# Both sit near zero, so the difference says more than a ratio of two tiny numbers.
ratio = f"ratio {cpu_app / cpu_base:.2f}" if cpu_base >= 0.05 else "ratio n/a (bare window below 0.05%)"
print(f"idle CPU after start, nothing playing (median, % of one core): kelo-deved {cpu_app:.2f}%, "
      f"bare WebKitGTK window {cpu_base:.2f}%, difference {cpu_app - cpu_base:+.2f} points, {ratio}")
if any(row["label"] == "baseline-same" for row in rows):
    same_paint, same_window, same_pss = (median("baseline-same", key) for key in ("firstPaintMs", "windowMs", "pssKiB"))
    print(f"against a bare window that composites nothing, as the program paints where OpenGL is emulated (median): "
          f"first paint {same_paint:.0f} ms, ratio {paint_app / same_paint:.2f}; window created {same_window:.0f} ms, "
          f"ratio {window_app / same_window:.2f}; memory {same_pss / 1024:.1f} MiB, ratio {pss_app / same_pss:.2f}")
again_paint, again_pss = median("app-again", "firstPaintMs"), median("app-again", "pssKiB")
print(f"a second start in the same home folder (median): first paint {again_paint:.0f} ms, ratio {again_paint / paint_base:.2f} "
      f"against the bare window; memory {again_pss / 1024:.1f} MiB, ratio {again_pss / pss_base:.2f}")
size = os.path.getsize(app)
dist = sum(os.path.getsize(os.path.join(d, f)) for d, _, files in os.walk("dist") for f in files)
print(f"binary size: {app} {size / 1024 / 1024:.2f} MiB (stripped; holds the UI, {dist / 1024 / 1024:.2f} MiB "
      f"before compression)")
PY
