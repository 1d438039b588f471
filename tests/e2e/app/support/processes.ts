// Child processes of a real-app test: started with their output collected
// line by line, stopped by their own PID (never by name).
import { spawn, type ChildProcess, type SpawnOptions } from 'node:child_process';
import { createInterface } from 'node:readline';

export interface Exit {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export interface Started {
  readonly name: string;
  readonly pid: number;
  readonly child: ChildProcess;
  /** Every stdout line so far. */
  readonly lines: string[];
  /** Every stderr line so far. */
  readonly errorLines: string[];
  readonly exited: Promise<Exit>;
  hasExited(): boolean;
  /** Resolves with the first stdout line (past or future) that matches. */
  waitForLine(matches: (line: string) => boolean, timeoutMs: number): Promise<string>;
  /** SIGTERM, then SIGKILL after `graceMs`; resolves once it has ended. */
  stop(graceMs?: number): Promise<Exit>;
}

export function startProcess(
  name: string,
  command: string,
  args: string[],
  options: SpawnOptions = {},
): Started {
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
  // A program that cannot be started (missing, not executable) also reports
  // it as an 'error' event after the throw below; unheard, it would fail the
  // run with a second, unrelated error.
  child.on('error', () => {});
  if (child.pid === undefined) throw new Error(`${name} could not be started (${command})`);
  const lines: string[] = [];
  const errorLines: string[] = [];
  const waiters = new Set<{ matches: (line: string) => boolean; resolve: (line: string) => void }>();
  if (child.stdout) {
    createInterface({ input: child.stdout }).on('line', (line) => {
      lines.push(line);
      for (const waiter of waiters) {
        if (waiter.matches(line)) {
          waiters.delete(waiter);
          waiter.resolve(line);
        }
      }
    });
  }
  if (child.stderr) createInterface({ input: child.stderr }).on('line', (line) => errorLines.push(line));

  let ended = false;
  const exited = new Promise<Exit>((resolve) => {
    child.on('exit', (code, signal) => {
      ended = true;
      resolve({ code, signal });
    });
  });

  const started: Started = {
    name,
    pid: child.pid,
    child,
    lines,
    errorLines,
    exited,
    hasExited: () => ended,
    waitForLine(matches, timeoutMs) {
      const past = lines.find(matches);
      if (past !== undefined) return Promise.resolve(past);
      return new Promise((resolve, reject) => {
        const waiter = { matches, resolve };
        waiters.add(waiter);
        const timer = setTimeout(() => {
          waiters.delete(waiter);
          reject(new Error(`${name}: no matching output within ${timeoutMs} ms; stderr:\n${errorLines.join('\n')}`));
        }, timeoutMs);
        exited.then(() => {
          // A line may still be in flight when the process ends; give it a turn.
          setTimeout(() => {
            if (!waiters.has(waiter)) return;
            waiters.delete(waiter);
            clearTimeout(timer);
            reject(new Error(`${name} ended before the expected output; stderr:\n${errorLines.join('\n')}`));
          }, 50);
        });
        const original = waiter.resolve;
        waiter.resolve = (line) => {
          clearTimeout(timer);
          original(line);
        };
      });
    },
    async stop(graceMs = 3000) {
      if (ended) return exited;
      child.kill('SIGTERM');
      const timer = setTimeout(() => {
        if (!ended) child.kill('SIGKILL');
      }, graceMs);
      const exit = await exited;
      clearTimeout(timer);
      return exit;
    },
  };
  return started;
}

/** Polls `probe` until it returns a value other than undefined. */
export async function waitUntil<T>(
  what: string,
  probe: () => Promise<T | undefined> | T | undefined,
  timeoutMs: number,
  intervalMs = 100,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let lastError: unknown;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${lastError ? `: ${String(lastError)}` : ''}`);
    }
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}
