#!/usr/bin/python3
"""Starts one program on the current X display and measures, from outside:

  windowMs      time from start until the window exists;
  firstPaintMs  time from start until the window shows the page as it then
                stays (90% of a grid of sample points at their settled
                colour), sampled every few milliseconds;
  pssKiB        proportional set size summed over the program and all its
                descendants (UI, WebKit web and network processes), read from
                /proc/PID/smaps_rollup once the page has settled;
  idleCpuPct    CPU time of the program and its descendants while it sits
                idle (KELO_BENCH_IDLE_S seconds, default 10), in percent of
                one core, from /proc/PID/stat. Measured after a quiet spell
                (KELO_BENCH_IDLE_DELAY_S, default 25) past the settled
                page, because the script engine keeps compiling and
                collecting for a while after start on a busy machine; what
                is left is what an idle window costs.

  startup_probe.py <window-title> <program> [args...]   → one JSON line
Stops the program (SIGTERM, then SIGKILL) before it exits.
"""
import json
import os
import signal
import subprocess
import sys
import time

from Xlib import X, display

GRID = 6
SETTLE_S = 2.0
TIMEOUT_S = 40.0
IDLE_S = float(os.environ.get("KELO_BENCH_IDLE_S", "10"))
IDLE_DELAY_S = float(os.environ.get("KELO_BENCH_IDLE_DELAY_S", "25"))
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def descendants(root_pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    found, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            continue
    return total


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime + stime
        except OSError:
            continue
    return total


def idle_cpu_pct(root_pid):
    """CPU share over IDLE_S seconds of the processes alive at both ends."""
    time.sleep(IDLE_DELAY_S)
    pids = descendants(root_pid)
    before, started = cpu_ticks(pids), time.monotonic()
    time.sleep(IDLE_S)
    after, elapsed = cpu_ticks(pids), time.monotonic() - started
    return 100.0 * (after - before) / CLOCK_TICKS / elapsed


def find_window(dpy, title, pid):
    pid_atom = dpy.intern_atom("_NET_WM_PID")
    for window in dpy.screen().root.query_tree().children:
        try:
            if window.get_wm_name() != title:
                continue
            prop = window.get_full_property(pid_atom, X.AnyPropertyType)
            if prop and prop.value[0] == pid:
                return window
        except Exception:
            continue
    return None


def sample(root, geometry):
    x0, y0, width, height = geometry
    points = []
    for row in range(GRID):
        for col in range(GRID):
            x = x0 + (col + 1) * width // (GRID + 1)
            y = y0 + (row + 1) * height // (GRID + 1)
            points.append(bytes(root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data))
    return points


def main():
    title, command = sys.argv[1], sys.argv[2:]
    dpy = display.Display()
    root = dpy.screen().root
    started = time.monotonic()
    program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = None
        while window is None:
            if time.monotonic() - started > TIMEOUT_S or program.poll() is not None:
                raise SystemExit("no window " + title)
            window = find_window(dpy, title, program.pid)
            time.sleep(0.005)
        window_found = time.monotonic()
        timeline = []
        last_change = time.monotonic()
        while True:
            now = time.monotonic()
            geometry = window.get_geometry()
            origin = window.translate_coords(root, 0, 0)
            points = sample(root, (-origin.x, -origin.y, geometry.width, geometry.height))
            if not timeline or points != timeline[-1][1]:
                timeline.append((now, points))
                last_change = now
            if now - last_change > SETTLE_S and len(timeline) > 1:
                break
            if now - started > TIMEOUT_S:
                break
            time.sleep(0.004)
        settled = timeline[-1][1]
        first_paint = None
        for at, points in timeline:
            matching = sum(1 for a, b in zip(points, settled) if a == b)
            if matching >= 0.9 * len(settled):
                first_paint = at
                break
        memory = pss_kib(descendants(program.pid))
        idle_cpu = idle_cpu_pct(program.pid)
        print(json.dumps({
            "windowMs": round((window_found - started) * 1000),
            "firstPaintMs": round((first_paint - started) * 1000),
            "pssKiB": memory,
            "idleCpuPct": round(idle_cpu, 2),
            "processes": len(descendants(program.pid)),
        }))
    finally:
        if program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(5)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()


if __name__ == "__main__":
    main()
