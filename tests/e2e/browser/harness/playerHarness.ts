// Test support for the player harness page: builds it, makes short test
// tones with sox, serves both on 127.0.0.1, and answers the YouTube script
// address with the fake IFrame API.
import { execFileSync, spawnSync } from 'node:child_process';
import { createReadStream, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { YOUTUBE_IFRAME_API_URL } from '../../../../ui/catalog/endpoints';
import type { Track } from '../../../../ui/state/track';
import { repoRoot } from '../../support/browser';

export const FAKE_YOUTUBE_API_FILE = path.join(repoRoot, 'tests/fakes/youtubeIframeApi.js');

/** name → [seconds, frequency Hz]; written as WAV, which every webview plays. */
const TONES: Record<string, [number, number]> = {
  'short-a.wav': [1.2, 440],
  'short-b.wav': [1.2, 660],
  'long.wav': [30, 330],
};

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.wav': 'audio/wav',
  '.bin': 'application/octet-stream',
};

export interface PlayerHarnessServer {
  origin: string;
  stop(): Promise<void>;
}

export function makeTestTones(dir: string): void {
  for (const [name, [seconds, frequency]] of Object.entries(TONES)) {
    execFileSync('sox', ['-n', '-r', '22050', '-c', '1', '-b', '16', path.join(dir, name), 'synth', String(seconds), 'sine', String(frequency), 'vol', '0.2']);
  }
}

export async function startPlayerHarness(): Promise<PlayerHarnessServer> {
  const workDir = mkdtempSync(path.join(tmpdir(), 'kelo-player-harness-'));
  const siteDir = path.join(workDir, 'site');
  const mediaDir = path.join(workDir, 'media');
  const build = spawnSync(
    process.execPath,
    [path.join(repoRoot, 'node_modules/vite/bin/vite.js'), 'build', '--config', path.join(repoRoot, 'tests/e2e/browser/harness/vite.harness.config.ts'), '--outDir', siteDir],
    { cwd: repoRoot, encoding: 'utf8' },
  );
  if (build.status !== 0) throw new Error(`harness build failed: ${build.stderr}`);
  execFileSync('mkdir', ['-p', mediaDir]);
  makeTestTones(mediaDir);
  // Bytes that no decoder accepts, for the media element's error.
  execFileSync('sh', ['-c', `head -c 4096 /dev/urandom > ${JSON.stringify(path.join(mediaDir, 'noise.bin'))}`]);

  const server: Server = createServer((request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url ?? '/', 'http://x').pathname);
    const file = urlPath.startsWith('/media/') ? path.join(mediaDir, path.basename(urlPath)) : path.join(siteDir, path.normalize(urlPath));
    if (!file.startsWith(workDir)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const size = statSync(file).size;
      response.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream', 'content-length': size });
      createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    origin: `http://127.0.0.1:${port}`,
    stop: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => {
          rmSync(workDir, { recursive: true, force: true });
          resolve();
        });
      }),
  };
}

/** Opens a fresh harness page whose YouTube script is the fake one. */
export async function openHarness(context: BrowserContext, origin: string): Promise<Page> {
  await context.route(YOUTUBE_IFRAME_API_URL, (route) => route.fulfill({ path: FAKE_YOUTUBE_API_FILE, contentType: 'text/javascript' }));
  const page = await context.newPage();
  await page.goto(`${origin}/player.html`);
  await page.waitForFunction(() => window.__harness?.player !== null);
  return page;
}

/** Puts a served test file into the page's stand-in for the local audio store. */
export async function storeFile(page: Page, id: string, mediaName: string): Promise<void> {
  await page.evaluate(
    async ([trackId, name]) => {
      const blob = await (await fetch(`/media/${name}`)).blob();
      window.__harness.files.set(trackId, blob);
    },
    [id, mediaName] as const,
  );
}

export const localTrack = (name: string, extra: Partial<Track> = {}): Track => ({
  id: `local:${name.padEnd(64, '0')}`,
  title: name,
  artist: 'Lokale Datei',
  thumb: '/favicon.svg',
  source: 'local',
  ...extra,
});

export const youtubeTrack = (id: string): Track => ({ id: id.padEnd(11, '_'), title: id, artist: 'YouTube', thumb: '/favicon.svg' });

export interface SeenState {
  index: number;
  currentId: string | null;
  playing: boolean;
  error: string;
  time: number;
  duration: number;
}

export function seen(page: Page): Promise<SeenState> {
  return page.evaluate(() => {
    const { player, progress } = window.__harness;
    return {
      index: player!.index,
      currentId: player!.current?.id ?? null,
      playing: player!.playing,
      error: player!.error,
      time: progress.time,
      duration: progress.duration,
    };
  });
}

export function playList(page: Page, tracks: Track[], index: number): Promise<void> {
  return page.evaluate(([list, start]) => window.__harness.player!.playList(list, start), [tracks, index] as const);
}

/** Makes the page report itself hidden (or visible again), as minimising the window does. */
export function setPageHidden(page: Page, hidden: boolean): Promise<void> {
  return page.evaluate((isHidden) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (isHidden ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => isHidden });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}
