// Test support for the look tests: the built page with a fixed library, fixed
// pictures and the fake YouTube player, so every screenshot of a run shows
// the same pixels; and the comparison of screenshots with their references.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import pixelmatch from 'pixelmatch';
import { PNG } from 'pngjs';
import type { BrowserContext, Page } from 'playwright-core';
import { YOUTUBE_IFRAME_API_URL } from '../../../ui/catalog/endpoints';
import type { Playlist, Track } from '../../../ui/state/track';
import { repoRoot } from '../support/browser';
import { FAKE_YOUTUBE_API_FILE } from './harness/playerHarness';
import { gotoLivePage } from '../support/livePage';

export const REFERENCE_DIR = path.join(repoRoot, 'tests/e2e/browser/reference');
/** Set to regenerate the reference images instead of comparing with them. */
export const UPDATE_REFERENCES = process.env.KELO_UPDATE_REFERENCES === '1';

const picture = (id: string) => `https://i.ytimg.com/vi/${id}/hqdefault.jpg`;
const video = (id: string, title: string, artist: string): Track => ({ id, title, artist, thumb: picture(id) });

export const LOOK_TRACKS: Track[] = [
  video('lookTrack01', 'Abendlicht über der Stadt', 'Mara Lind'),
  video('lookTrack02', 'Nordwind', 'Die Kieselsteine'),
  video('lookTrack03', 'Langsame Wellen', 'Oskar Brand'),
  video('lookTrack04', 'Zwischen den Zeilen', 'Mara Lind'),
];
const PLAYLISTS: Playlist[] = [{ id: 'look-pl', name: 'Abendrunde', tracks: LOOK_TRACKS.slice(0, 2) }];

/** A picture per track: a two-colour diagonal made from the id, so covers differ yet never change. */
function pictureFor(url: string): Buffer {
  const size = 96;
  const png = new PNG({ width: size, height: size });
  const seed = [...url].reduce((sum, char) => (sum * 31 + char.charCodeAt(0)) >>> 0, 7);
  const from = [seed & 0xff, (seed >> 8) & 0xff, (seed >> 16) & 0xff];
  const to = [90, 60, 40];
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const share = (x + y) / (2 * size);
      const offset = (y * size + x) * 4;
      for (let channel = 0; channel < 3; channel++) png.data[offset + channel] = Math.round(from[channel] * (1 - share) + to[channel] * share);
      png.data[offset + 3] = 255;
    }
  }
  return PNG.sync.write(png);
}

/** Pictures and the YouTube player script answered on loopback; the library seeded once per page. */
export async function prepareLookContext(context: BrowserContext): Promise<void> {
  await context.route(/^https:\/\/(i\.ytimg\.com|lh3\.googleusercontent\.com)\//, (route) =>
    route.fulfill({ body: pictureFor(route.request().url()), contentType: 'image/png' }),
  );
  await context.route(YOUTUBE_IFRAME_API_URL, (route) => route.fulfill({ path: FAKE_YOUTUBE_API_FILE, contentType: 'text/javascript' }));
  await context.addInitScript(
    ([favs, playlists]) => {
      if (sessionStorage.getItem('lookSeeded')) return;
      sessionStorage.setItem('lookSeeded', '1');
      localStorage.clear();
      localStorage.setItem('favs', favs);
      localStorage.setItem('recent', favs);
      localStorage.setItem('playlists', playlists);
    },
    [JSON.stringify(LOOK_TRACKS), JSON.stringify(PLAYLISTS)] as const,
  );
}

export async function openLookPage(context: BrowserContext, origin: string, viewport: { width: number; height: number }): Promise<Page> {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  await gotoLivePage(page, origin + '/');
  await page.locator('.content h1').first().waitFor();
  return page;
}

/** Starts the first favourite through the sidebar (wide layout) and waits until it plays. */
export async function playFirstFavourite(page: Page): Promise<void> {
  await page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name: 'Lieblingssongs' }).click();
  await page.locator('.content .row').first().click();
  await page.locator('.app.is-playing').waitFor();
}

/** Computed style values of the first element matching `selector`. */
export function styleOf(page: Page, selector: string, properties: string[]): Promise<Record<string, string>> {
  return page.locator(selector).first().evaluate((element, names) => {
    const style = getComputedStyle(element);
    return Object.fromEntries(names.map((name) => [name, style.getPropertyValue(name).trim()]));
  }, properties);
}

/** Pixels whose colour differs beyond anti-aliasing noise, as a share of all pixels. */
export function differingShare(actual: Buffer, expected: Buffer): number {
  const a = PNG.sync.read(actual);
  const b = PNG.sync.read(expected);
  if (a.width !== b.width || a.height !== b.height) return 1;
  const changed = pixelmatch(a.data, b.data, undefined, a.width, a.height, { threshold: 0.15, includeAA: false });
  return changed / (a.width * a.height);
}

/**
 * Compares a screenshot with its committed reference and returns the share
 * of differing pixels; with KELO_UPDATE_REFERENCES=1 writes the reference
 * instead (and returns 0). A missing reference is an error, never made on
 * the fly.
 */
export function compareWithReference(name: string, shot: Buffer): number {
  const file = path.join(REFERENCE_DIR, `${name}.png`);
  if (UPDATE_REFERENCES) {
    mkdirSync(REFERENCE_DIR, { recursive: true });
    writeFileSync(file, shot);
    return 0;
  }
  if (!existsSync(file)) throw new Error(`reference ${file} is missing; make it with KELO_UPDATE_REFERENCES=1`);
  const share = differingShare(shot, readFileSync(file));
  if (share > 0) {
    mkdirSync(path.join(repoRoot, 'tests/e2e/screenshots'), { recursive: true });
    writeFileSync(path.join(repoRoot, 'tests/e2e/screenshots', `${name}.actual.png`), shot);
  }
  return share;
}
