// What the benchmarks on the real program share: its memory as PSS and its
// processor time summed over its process tree, the way to the downloads
// page, and a page-side recorder of the longest gap between animation frames.
import { readFileSync } from 'node:fs';
import type { WebDriver } from 'selenium-webdriver';
export { openDownloads } from '../tests/e2e/app/support/page';
import { childrenByParent } from '../tests/e2e/app/support/processTree';
export { webProcessPid } from '../tests/e2e/app/support/processTree';

/** The sum of `read` (pid) over the process and all its descendants; a process gone meanwhile counts 0. */
function sumOverTree(rootPid: number, read: (pid: number) => number): number {
  const children = childrenByParent();
  let total = 0;
  const todo = [rootPid];
  while (todo.length > 0) {
    const pid = todo.pop()!;
    todo.push(...(children.get(pid) ?? []));
    try {
      total += read(pid);
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

/** A field of the process's /proc/PID/smaps_rollup in KiB (e.g. "Pss_Anon"), 0 when the process is gone. */
export function rollupKiB(pid: number, field: string): number {
  try {
    const line = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').split('\n').find((l) => l.startsWith(`${field}:`));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch {
    return 0;
  }
}

/**
 * PSS in KiB of the process and all its descendants (the shell, WebKit's web
 * and network processes), or another field of smaps_rollup such as
 * "Pss_Anon": the anonymous part does not move with how many other programs
 * happen to share the same libraries.
 */
export function treePssKiB(rootPid: number, field = 'Pss'): number {
  return sumOverTree(rootPid, (pid) => rollupKiB(pid, field));
}

/** PSS and its anonymous part in KiB of each process of the tree, by process name, e.g. "WebKitWebProces 250.1/180.3". */
export function treePssByProcess(rootPid: number): string {
  const parts: string[] = [];
  sumOverTree(rootPid, (pid) => {
    const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
    parts.push(`${name} ${(rollupKiB(pid, 'Pss') / 1024).toFixed(1)}/${(rollupKiB(pid, 'Pss_Anon') / 1024).toFixed(1)}`);
    return 0;
  });
  return parts.join(', ');
}

/**
 * The tree's memory once it has stopped falling: read every 2 s until the
 * last 10 s brought no fall of more than 1 MiB (at most `maxMs`). WebKit ends
 * a terminated worker's thread, and hands back what the thread held, some
 * seconds after `terminate()`, so a reading right after an import still
 * counts workers that are on their way out.
 */
export async function settledTreeKiB(rootPid: number, field = 'Pss', maxMs = 90_000): Promise<{ kib: number; afterMs: number }> {
  const STEP_MS = 2_000;
  const WINDOW_STEPS = 5;
  const FALL_KIB = 1024;
  const start = Date.now();
  const readings = [treePssKiB(rootPid, field)];
  while (Date.now() - start < maxMs) {
    await settle(STEP_MS);
    readings.push(treePssKiB(rootPid, field));
    const recent = readings.slice(-WINDOW_STEPS - 1);
    if (recent.length > WINDOW_STEPS && recent[0] - Math.min(...recent) <= FALL_KIB) break;
  }
  return { kib: readings[readings.length - 1], afterMs: Date.now() - start };
}

/** Clock ticks per second of /proc/PID/stat's times (USER_HZ, 100 on Linux). */
const CLOCK_TICKS_PER_SECOND = 100;

/** Processor time in seconds (user + system) that the process and all its descendants have used so far. */
export function treeCpuSeconds(rootPid: number): number {
  const ticks = sumOverTree(rootPid, (pid) => {
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(')').pop()!.trim().split(/\s+/);
    // After the name: state is field 3, utime field 14 and stime field 15 of proc(5).
    return Number(fields[11]) + Number(fields[12]);
  });
  return ticks / CLOCK_TICKS_PER_SECOND;
}

/** Starts recording the longest gap between two animation frames on `window.__longestFrameMs`. */
export async function recordFrames(driver: WebDriver): Promise<void> {
  await driver.executeScript(`
    window.__longestFrameMs = 0;
    window.__framesOn = true;
    let last = performance.now();
    const tick = (now) => {
      window.__longestFrameMs = Math.max(window.__longestFrameMs, now - last);
      last = now;
      if (window.__framesOn) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  `);
}

export async function longestFrameMs(driver: WebDriver): Promise<number> {
  return driver.executeScript<number>('window.__framesOn = false; return window.__longestFrameMs;');
}

export const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The middle value (the mean of the two middle ones for an even count). */
export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
