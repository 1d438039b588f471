// Starts the built test program (build-test/kelo-deved) on a private
// desktop, optionally with a WebDriver session on its page.
import { expect } from 'vitest';
import { existsSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import path from 'node:path';

import { Builder, type WebDriver } from 'selenium-webdriver';

import { repoRoot, type Desktop, type TrayRegistration } from './desktop';
import { startProcess, waitUntil, type Exit, type Started } from './processes';
import { clickTrayItem } from './tray';
import { windowState, windowsOf, type WindowState } from './x11';
import { LIVE_PAGE_SCRIPT } from '../../support/livePage';

export const appBinary = path.join(repoRoot, 'build-test/kelo-deved');
export const MAIN_TITLE = 'KELO DEVED';

export interface AppOptions {
  /** HOME of the program; its data lives under HOME/.local/share. Fresh when absent. */
  home?: string;
  /** Attach a WebDriver session to the page (the test build allows it). */
  withDriver?: boolean;
  /** Further environment, e.g. KELO_TEST_YOUTUBE_WEB_ORIGIN. */
  env?: NodeJS.ProcessEnv;
}

/**
 * The loopback port each home's page is served at. The page's stored data
 * belongs to its origin, port included, so a home keeps its port for every
 * start; homes differ, so that test sessions running side by side on one
 * machine (the program's own port is fixed) never meet.
 */
const pagePortOfHome = new Map<string, number>();

export async function pagePortOf(home: string): Promise<number> {
  let port = pagePortOfHome.get(home);
  if (port === undefined) {
    port = await freePort();
    pagePortOfHome.set(home, port);
  }
  return port;
}

export interface RunningApp {
  readonly process: Started;
  readonly pid: number;
  readonly home: string;
  /** The environment it was started with. */
  readonly env: NodeJS.ProcessEnv;
  /** The loopback port its page is served at. */
  readonly pagePort: number;
  /** Present when started withDriver. */
  readonly driver: WebDriver | undefined;
  /** The window `main` (waits for it to exist). */
  mainWindow(): Promise<WindowState>;
  /** The program's tray item (waits for its registration). */
  tray(): Promise<TrayRegistration>;
  clickTray(label: string): Promise<void>;
  /** Waits for the program to end by itself. */
  exit(timeoutMs?: number): Promise<Exit>;
  /** Ends the driver session and the program. */
  stop(): Promise<void>;
}

export function requireBuiltApp(): void {
  if (!existsSync(appBinary)) throw new Error(`${appBinary} is missing; run \`make build-test\` first`);
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => (address && typeof address === 'object' ? resolve(address.port) : reject(new Error('no port'))));
    });
  });
}

export async function launchApp(desktop: Desktop, options: AppOptions = {}): Promise<RunningApp> {
  requireBuiltApp();
  const home = options.home ?? desktop.makeTempDir('kelo-home-');
  mkdirSync(home, { recursive: true });
  const env: NodeJS.ProcessEnv = {
    ...desktop.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_CONFIG_HOME: path.join(home, '.config'),
    // The page checks for updates at every start; unless a test serves a
    // manifest, the test program asks a closed loopback port instead of the
    // update server (a failed check counts as no update).
    KELO_TEST_UPDATE_MANIFEST_URL: 'http://127.0.0.1:1/latest.json',
    KELO_TEST_PAGE_PORT: String(await pagePortOf(home)),
    ...options.env,
  };
  const pagePort = Number(env.KELO_TEST_PAGE_PORT);
  // A later start with the same environment talks to this program, not to
  // the driver's inspector address.
  const ownEnv = { ...env };
  let inspectorPort: number | undefined;
  if (options.withDriver) {
    // The program's webview serves the automation protocol here; the driver
    // attaches to the running program instead of starting one of its own.
    inspectorPort = await freePort();
    env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${inspectorPort}`;
  }
  const app = startProcess('kelo-deved', appBinary, [], { env, cwd: home });
  let driverProcess: Started | undefined;
  let driver: WebDriver | undefined;

  const mainWindow = () =>
    waitUntil(
      'the window "KELO DEVED"',
      async () => {
        if (app.hasExited()) throw new Error(`the program ended: ${app.errorLines.join('\n')}`);
        const [id] = await windowsOf(desktop, app.pid, MAIN_TITLE);
        return id ? windowState(desktop, id) : undefined;
      },
      30_000,
    );
  const tray = () =>
    waitUntil('the tray item', () => desktop.trayRegistrations().find((item) => item.pid === app.pid), 30_000).catch(
      (error: Error) => {
        const seen = JSON.stringify(desktop.trayRegistrations());
        throw new Error(`${error.message}; pid ${app.pid}; registrations ${seen}; stderr ${app.errorLines.join(' | ')}`);
      },
    );

  const running: RunningApp = {
    process: app,
    pid: app.pid,
    home,
    env: ownEnv,
    pagePort,
    get driver() {
      return driver;
    },
    mainWindow,
    tray,
    async clickTray(label) {
      await clickTrayItem(desktop, await tray(), label);
    },
    async exit(timeoutMs = 15_000) {
      let timer: NodeJS.Timeout | undefined;
      const timeout = new Promise<never>((_, reject) => {
        timer = setTimeout(() => reject(new Error(`the program did not end within ${timeoutMs} ms`)), timeoutMs);
      });
      try {
        return await Promise.race([app.exited, timeout]);
      } finally {
        clearTimeout(timer);
      }
    },
    async stop() {
      if (driver) await driver.quit().catch(() => {});
      driver = undefined;
      if (driverProcess) await driverProcess.stop();
      await app.stop();
    },
  };

  try {
    await mainWindow();
    if (inspectorPort !== undefined) {
      const driverPort = await freePort();
      driverProcess = startProcess(
        'WebKitWebDriver',
        'WebKitWebDriver',
        [`--port=${driverPort}`, `--target=127.0.0.1:${inspectorPort}`],
        { env },
      );
      await waitUntil(
        'WebKitWebDriver',
        async () => ((await fetch(`http://127.0.0.1:${driverPort}/status`).catch(() => undefined))?.ok ? true : undefined),
        15_000,
      );
      driver = await new Builder()
        .usingServer(`http://127.0.0.1:${driverPort}`)
        .withCapabilities({ browserName: 'kelo-deved' })
        .build();
      // Tests drive the page once React has committed it, not the starting
      // frame drawn before. A page without the root (the shell's own message
      // about a held port) has nothing to wait for.
      const attached = driver;
      await waitUntil(
        'the live page',
        async () =>
          (await attached
            .executeScript<boolean>(LIVE_PAGE_SCRIPT)
            .catch(() => false))
            ? true
            : undefined,
        60_000,
      );
    }
    return running;
  } catch (error) {
    await running.stop();
    throw error;
  }
}

/**
 * Starts the program once more as a person would while `running` runs: same
 * home, same desktop. It is expected to hand over to `running` and end.
 */
export function startAgain(running: RunningApp): Started {
  requireBuiltApp();
  return startProcess('kelo-deved (started again)', appBinary, [], { env: running.env, cwd: running.home });
}

/** Ends the program through the tray's "Beenden" and expects exit status 0; stopped in any case. */
export async function quitFromTray(app: RunningApp): Promise<void> {
  try {
    await app.clickTray('Beenden');
    expect((await app.exit()).code).toBe(0);
  } finally {
    await app.stop();
  }
}
