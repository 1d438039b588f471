#!/usr/bin/env bash
# Runs a command on a private desktop like the one the real-app tests use:
# an Xvfb display, a session bus without service activation, the fake tray
# host and the fake notification daemon (their JSON lines go to
# $KELO_HARNESS_LOG_DIR, default a fresh temporary folder). Everything it
# starts is stopped by PID when the command ends.
#
#   scripts/app-harness.sh                      # the test build, until it ends
#   scripts/app-harness.sh bash -c 'build-test/kelo-deved & sleep 5; import -window root shot.png'
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${KELO_HARNESS_INSIDE:-}" != 1 ]; then
  export KELO_HARNESS_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    dbus-run-session --config-file=tests/fakes/session-bus.conf -- "$0" "$@"
fi

logs=${KELO_HARNESS_LOG_DIR:-$(mktemp -d /tmp/kelo-harness-XXXXXX)}
mkdir -p "$logs"
/usr/bin/python3 tests/fakes/status_notifier_watcher.py > "$logs/tray.jsonl" & watcher=$!
/usr/bin/python3 tests/fakes/notification_daemon.py > "$logs/notifications.jsonl" & notifier=$!
trap 'kill "$watcher" "$notifier" 2>/dev/null || true; wait "$watcher" "$notifier" 2>/dev/null || true' EXIT
until grep -q ready "$logs/tray.jsonl" && grep -q ready "$logs/notifications.jsonl"; do sleep 0.1; done
echo "app harness: display $DISPLAY, fake services logging to $logs" >&2

export NO_AT_BRIDGE=1 GIO_USE_VFS=local
if [ $# -eq 0 ]; then set -- build-test/kelo-deved; fi
status=0
"$@" || status=$?
exit $status
