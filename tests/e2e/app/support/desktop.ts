// A private desktop session for real-app tests: an Xvfb display, a D-Bus
// session bus, a fake tray host (StatusNotifierWatcher) and a fake
// notification daemon, with every outside address sent to a refusing
// loopback proxy. The same as `xvfb-run -a dbus-run-session`, but with
// every process started here and stopped here by PID.
import { execFile } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { startOutsideGuard } from './outsideGuard';
import { startProcess, waitUntil, type Started } from './processes';

const run = promisify(execFile);
export const repoRoot = path.resolve(__dirname, '../../../..');
export const fakesDir = path.join(repoRoot, 'tests/fakes');
// Debian's interpreter: python3-dbus, python3-gi and python3-xlib live there.
export const systemPython = '/usr/bin/python3';

export interface Notification {
  app: string;
  summary: string;
  body: string;
}

export interface TrayRegistration {
  service: string;
  path: string;
  pid: number;
}

export interface Desktop {
  readonly display: string;
  readonly busAddress: string;
  /** Environment for programs on this desktop (display, bus, no a11y bus). */
  readonly env: NodeJS.ProcessEnv;
  notifications(): Notification[];
  /** Outside hosts the programs on this desktop tried to reach (all refused), in order. */
  outsideHosts(): string[];
  trayRegistrations(): TrayRegistration[];
  /** Runs a command on this desktop and returns its stdout. */
  exec(command: string, args: string[]): Promise<string>;
  screenshot(file: string): Promise<void>;
  /** A fresh, empty folder removed again by stop(). */
  makeTempDir(prefix: string): string;
  stop(): Promise<void>;
}

function parseJsonLines<T>(lines: string[], event: string): T[] {
  const found: T[] = [];
  for (const line of lines) {
    try {
      const parsed = JSON.parse(line) as { event?: string } & T;
      if (parsed.event === event) found.push(parsed);
    } catch {
      // not one of ours
    }
  }
  return found;
}

async function startXvfb(): Promise<{ server: Started; display: string }> {
  const server = startProcess(
    'Xvfb',
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'pipe', 'pipe', 'pipe'] },
  );
  const displayFd = server.child.stdio[3] as NodeJS.ReadableStream;
  const display = await new Promise<string>((resolve, reject) => {
    let text = '';
    displayFd.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    server.exited.then(() => reject(new Error(`Xvfb ended: ${server.errorLines.join('\n')}`)));
  });
  return { server, display };
}

export interface DesktopOptions {
  /** The tray host answers the first item's registration with an error. */
  trayHostRefusesFirstRegistration?: boolean;
}

export async function startDesktop(options: DesktopOptions = {}): Promise<Desktop> {
  const started: Started[] = [];
  const tempDirs: string[] = [];
  let stopOutside: (() => Promise<void>) | undefined;
  const stopAll = async () => {
    for (const process of started.reverse()) await process.stop();
    await stopOutside?.();
    // The webview's helper processes may still be writing their caches
    // for a moment after the program ended.
    for (const dir of tempDirs) {
      try {
        rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
      } catch (error) {
        // A leftover file in /tmp is no test failure; say so and go on.
        console.warn(`could not remove ${dir}: ${String(error)}`);
      }
    }
  };
  try {
    const { server: xvfb, display } = await startXvfb();
    started.push(xvfb);

    const bus = startProcess('dbus-daemon', 'dbus-daemon', [
      `--config-file=${path.join(fakesDir, 'session-bus.conf')}`,
      '--nofork',
      '--print-address=1',
    ]);
    started.push(bus);
    const busAddress = await bus.waitForLine((line) => line.includes('='), 10_000);

    const outside = await startOutsideGuard();
    stopOutside = outside.stop;

    const runtimeDir = mkdtempSync(path.join(tmpdir(), 'kelo-desktop-'));
    tempDirs.push(runtimeDir);
    mkdirSync(runtimeDir, { recursive: true, mode: 0o700 });
    const env: NodeJS.ProcessEnv = {
      PATH: process.env.PATH,
      LANG: 'C.UTF-8',
      DISPLAY: display,
      DBUS_SESSION_BUS_ADDRESS: busAddress,
      XDG_RUNTIME_DIR: runtimeDir,
      GDK_BACKEND: 'x11',
      // No accessibility bus and no GVfs: both would be started by D-Bus
      // activation, outside our control.
      NO_AT_BRIDGE: '1',
      GIO_USE_VFS: 'local',
      GTK_A11Y: 'none',
      // The web process's shader cache is written for a while after the
      // program ended, which raced the removal of the temporary home.
      MESA_SHADER_CACHE_DISABLE: 'true',
      ...outside.env,
    };

    const watcher = startProcess('tray host', systemPython, [path.join(fakesDir, 'status_notifier_watcher.py')], {
      env: options.trayHostRefusesFirstRegistration ? { ...env, KELO_FAKE_TRAY_HOST_REFUSES_FIRST: '1' } : env,
    });
    started.push(watcher);
    const notifier = startProcess('notification daemon', systemPython, [path.join(fakesDir, 'notification_daemon.py')], {
      env,
    });
    started.push(notifier);
    await watcher.waitForLine((line) => line.includes('"ready"'), 10_000);
    await notifier.waitForLine((line) => line.includes('"ready"'), 10_000);

    const desktop: Desktop = {
      display,
      busAddress,
      env,
      notifications: () => parseJsonLines<Notification>(notifier.lines, 'notify'),
      outsideHosts: () => [...outside.hosts],
      trayRegistrations: () => parseJsonLines<TrayRegistration>(watcher.lines, 'registered'),
      async exec(command, args) {
        const { stdout } = await run(command, args, { env, timeout: 20_000 });
        return stdout;
      },
      async screenshot(file) {
        mkdirSync(path.dirname(file), { recursive: true });
        await run('import', ['-window', 'root', file], { env, timeout: 20_000 });
      },
      makeTempDir(prefix) {
        const dir = mkdtempSync(path.join(tmpdir(), prefix));
        tempDirs.push(dir);
        return dir;
      },
      stop: stopAll,
    };
    return desktop;
  } catch (error) {
    await stopAll();
    throw error;
  }
}

export { waitUntil };
