// Test support for the surfaces harness page (built and served together with
// the player harness): opening it with the fake YouTube script, and reading
// and driving its player.
import type { BrowserContext, Page } from 'playwright-core';
import { YOUTUBE_IFRAME_API_URL } from '../../../../ui/catalog/endpoints';
import type { Track } from '../../../../ui/state/track';
import { FAKE_YOUTUBE_API_FILE } from './playerHarness';

export { localTrack, startPlayerHarness, youtubeTrack, type PlayerHarnessServer } from './playerHarness';

/** A fresh page with the shell; the YouTube script is answered by the fake one. */
export async function openSurfaces(context: BrowserContext, origin: string): Promise<Page> {
  await context.route(YOUTUBE_IFRAME_API_URL, (route) => route.fulfill({ path: FAKE_YOUTUBE_API_FILE, contentType: 'text/javascript' }));
  const page = await context.newPage();
  await page.goto(`${origin}/surfaces.html`);
  await page.waitForFunction(() => window.__surfaces?.player !== null);
  return page;
}

export function playList(page: Page, tracks: Track[], index: number): Promise<void> {
  return page.evaluate(([list, start]) => window.__surfaces.player!.playList(list, start), [tracks, index] as const);
}

export function storeFile(page: Page, id: string, mediaName: string): Promise<void> {
  return page.evaluate(
    async ([trackId, name]) => {
      const blob = await (await fetch(`/media/${name}`)).blob();
      window.__surfaces.files.set(trackId, blob);
    },
    [id, mediaName] as const,
  );
}

export interface PlayerView {
  currentId: string | null;
  index: number;
  playing: boolean;
  time: number;
  duration: number;
}

export function playerView(page: Page): Promise<PlayerView> {
  return page.evaluate(() => {
    const { player, progress } = window.__surfaces;
    return { currentId: player!.current?.id ?? null, index: player!.index, playing: player!.playing, time: progress.time, duration: progress.duration };
  });
}

interface FakeYouTubeRecord {
  constructed: unknown[];
  calls: { name: string; args: unknown[] }[];
}

/** Names of the calls the page made on the fake embedded player, getters left out. */
export function youtubeCalls(page: Page): Promise<string[]> {
  return page.evaluate(() => ((window as unknown as { __fakeYT?: FakeYouTubeRecord }).__fakeYT?.calls ?? []).map((call) => call.name));
}

export function youtubePlayersMade(page: Page): Promise<number> {
  return page.evaluate(() => (window as unknown as { __fakeYT?: FakeYouTubeRecord }).__fakeYT?.constructed.length ?? 0);
}
