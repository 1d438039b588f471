// Headless Chromium against the built UI in dist/, served by `vite preview` on
// loopback. Outside services never reach the internet: every request to a
// host other than the preview server is aborted unless a test routes it.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { PLAYBACK_SESSION_KEY } from '../../../ui/state/storageKeys';
import { freePort } from './freePort';

export { freePort };

export const repoRoot = path.resolve(__dirname, '../../..');
export { innertubeFixtureDir } from '../../fixtures/recordedSearchAnswers';

const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--autoplay-policy=no-user-gesture-required',
];

export interface PreviewServer {
  origin: string;
  stop(): Promise<void>;
}

/** Serves dist/ (built by `make ui`) on 127.0.0.1; the SPA fallback answers every route with index.html. */
export async function startPreviewServer(): Promise<PreviewServer> {
  if (!existsSync(path.join(repoRoot, 'dist/index.html'))) {
    throw new Error('dist/ is missing: run `make ui` first');
  }
  const port = await freePort();
  const child: ChildProcess = spawn(
    process.execPath,
    [path.join(repoRoot, 'node_modules/vite/bin/vite.js'), 'preview', '--host', '127.0.0.1', '--strictPort', '--port', String(port)],
    { cwd: repoRoot, stdio: ['ignore', 'pipe', 'pipe'] },
  );
  const origin = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 20_000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`vite preview exited with ${child.exitCode}`);
    try {
      const res = await fetch(origin + '/');
      if (res.ok) break;
    } catch {
      /* not listening yet */
    }
    if (Date.now() > deadline) {
      child.kill('SIGTERM');
      throw new Error('vite preview did not start');
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return {
    origin,
    stop: () =>
      new Promise<void>((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.once('exit', () => resolve());
        child.kill('SIGTERM');
      }),
  };
}

export interface BrowserSession {
  context: BrowserContext;
  close(): Promise<void>;
}

/**
 * A fresh Chromium profile. Requests to anything but `allowedOrigin` are
 * aborted unless a test has routed them first (Playwright runs the most
 * recently added matching route first, so tests' own routes win).
 */
export async function launchBrowser(
  allowedOrigin: string,
  options: {
    /** Trust a loopback test server's throwaway certificate in this context only. */
    ignoreHTTPSErrors?: boolean;
    /**
     * Keep the player's stored session from page to page. Off by default: the
     * pages of a context share one storage, and a test would otherwise find
     * the queue the test before it left.
     */
    keepPlaybackSession?: boolean;
    /**
     * Let the page register its service worker. Off by default: the tests
     * answer outside requests by routing, which a worker's fetches would pass
     * by, and the page plays stored files without one.
     */
    allowServiceWorkers?: boolean;
  } = {},
): Promise<BrowserSession> {
  const userDataDir = mkdtempSync(path.join(tmpdir(), 'kelo-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1320, height: 850 },
    ignoreHTTPSErrors: options.ignoreHTTPSErrors ?? false,
    serviceWorkers: options.allowServiceWorkers ? 'allow' : 'block',
  });
  if (!options.allowServiceWorkers) {
    // The page then runs as on a platform without service workers, and never
    // meets the refusal that blocking their registration alone would give it.
    await context.addInitScript(() => {
      delete (Navigator.prototype as { serviceWorker?: unknown }).serviceWorker;
    });
  }
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith(allowedOrigin) || url.startsWith('data:') || url.startsWith('blob:')) return route.fallback();
    return route.abort('blockedbyclient');
  });
  if (!options.keepPlaybackSession) {
    await context.addInitScript((key) => {
      try {
        localStorage.removeItem(key);
      } catch {
        /* no storage on this page */
      }
    }, PLAYBACK_SESSION_KEY);
  }
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

export type FakeCommandHandler = (command: string, args: Record<string, unknown>) => Promise<unknown> | unknown;

/**
 * Installs a stand-in for the desktop shell's `window.__KELO__` in every page
 * of the context. Commands are answered on the Node side by `handler`; a
 * thrown Error's message becomes the rejection text, as the real shell does.
 * Events are sent with `emitShellEvent`.
 */
export async function installFakeShell(context: BrowserContext, handler: FakeCommandHandler): Promise<void> {
  await context.exposeBinding('__keloFakeInvoke', async (_source, command: string, args: Record<string, unknown>) => {
    try {
      return { ok: true, value: await handler(command, args ?? {}) };
    } catch (error) {
      return { ok: false, message: error instanceof Error ? error.message : String(error) };
    }
  });
  await context.addInitScript(() => {
    const listeners = new Map<string, Set<(payload: unknown) => void>>();
    const w = window as unknown as Record<string, unknown>;
    w.__keloFakeEmit = (event: string, payload: unknown) => {
      for (const handler of listeners.get(event) ?? []) handler(payload);
    };
    w.__keloFakeSettled = 0;
    w.__KELO__ = {
      async invoke(command: string, args?: Record<string, unknown>) {
        const invokeFn = w.__keloFakeInvoke as (c: string, a: unknown) => Promise<{ ok: boolean; value?: unknown; message?: string }>;
        try {
          const answer = await invokeFn(command, args ?? {});
          if (!answer.ok) throw new Error(answer.message);
          return answer.value;
        } finally {
          (w.__keloFakeSettled as number)++;
        }
      },
      async listen(event: string, handler: (payload: unknown) => void) {
        if (!listeners.has(event)) listeners.set(event, new Set());
        listeners.get(event)!.add(handler);
        return () => listeners.get(event)?.delete(handler);
      },
    };
  });
}

export async function emitShellEvent(page: Page, event: string, payload: unknown = null): Promise<void> {
  await page.evaluate(([e, p]) => (window as unknown as { __keloFakeEmit(e: unknown, p: unknown): void }).__keloFakeEmit(e, p), [event, payload] as const);
}

/** How many fake shell calls have settled in the page, so a test can wait until the page has seen an answer. */
export async function settledShellCalls(page: Page): Promise<number> {
  return page.evaluate(() => (window as unknown as { __keloFakeSettled: number }).__keloFakeSettled);
}

export async function screenshot(page: Page, name: string): Promise<string> {
  const file = path.join(repoRoot, 'tests/e2e/screenshots', `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}
