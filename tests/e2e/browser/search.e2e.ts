// The search page in headless Chromium on the built UI: quick search over the
// real recorded YouTube Music answers, playback through the fake IFrame API,
// pasted links, and coming back from an artist.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { YOUTUBE_DATA_API_BASE } from '../../../ui/catalog/endpoints';
import { launchBrowser, repoRoot, screenshot, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import {
  expectedTracksAndArtists,
  fixturesPresent,
  installFakeCatalog,
  loadedVideoIds,
  quickSearch,
  rowTitles,
  type FakeCatalog,
} from './searchFakeCatalog';
import { gotoLivePage } from '../support/livePage';

describe.skipIf(!fixturesPresent)('search page', () => {
  let server: PreviewServer;
  let browser: BrowserSession;
  let catalog: FakeCatalog;
  let page: Page;

  beforeAll(async () => {
    server = await startPreviewServer();
    browser = await launchBrowser(server.origin);
    catalog = await installFakeCatalog(browser.context);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });
  beforeEach(async () => {
    catalog.searches.length = 0;
    page = await browser.context.newPage();
    await gotoLivePage(page, server.origin + '/');
  });
  afterEach(async () => {
    await page?.close();
  });

  const artistButtons = () => page.locator('.search-artists .artist-result');
  // The home page searches for its recommendations once a history exists (an
  // earlier test played a track); only the searches for the typed query count.
  const searchesFor = (query: string) => catalog.searches.filter((s) => s.query === query);
  const pressedChip = () => page.locator('[aria-label="Suchfilter"] [aria-pressed="true"]').textContent();

  it('lists songs first, then videos, and the first five artists; a second submit searches again and keeps the filter', async () => {
    const expected = await expectedTracksAndArtists();
    await quickSearch(page, 'beatles');
    await expect.poll(() => rowTitles(page)).toEqual(expected.tracks.map((t) => t.title));
    const kinds = expected.tracks.map((t) => t.kind);
    expect(kinds.indexOf('video')).toBeGreaterThan(0);
    expect(kinds.slice(kinds.indexOf('video'))).not.toContain('song');
    expect(await artistButtons().allTextContents()).toEqual(expected.artists.slice(0, 5).map((a) => `${a.name}↗`));
    expect(searchesFor('beatles').map((s) => s.filter).sort()).toEqual(['artist', 'song', 'video']);
    await screenshot(page, 'views-search-wide');

    await page.getByRole('button', { name: 'Songs', exact: true }).click();
    const songs = expected.tracks.filter((t) => t.kind !== 'video').map((t) => t.title);
    await expect.poll(() => rowTitles(page)).toEqual(songs);
    await page.getByLabel('Schnellsuche').press('Enter');
    await expect.poll(() => searchesFor('beatles').length).toBe(6);
    await expect.poll(() => rowTitles(page)).toEqual(songs);
    expect(await pressedChip()).toBe('Songs');

    await page.setViewportSize({ width: 400, height: 850 });
    await expect.poll(() => page.locator('.catalog-search').isVisible()).toBe(true);
    expect(await page.locator('.studio-toolbar').isVisible()).toBe(false);
    await screenshot(page, 'views-search-narrow');
    await page.setViewportSize({ width: 1320, height: 850 });
  });

  it('plays a clicked row in the embedded player host', async () => {
    await quickSearch(page, 'beatles');
    await page.locator('main.content .row', { hasText: 'Ticket To Ride (2023 Mix)' }).click();
    await expect.poll(() => loadedVideoIds(page)).toEqual(['uxb_mysjpFM']);
    expect(await page.evaluate(() => (window as unknown as { __fakeYT: { constructed: Array<{ elementId: string }> } }).__fakeYT.constructed[0].elementId)).toBe('yt-host');
    await expect.poll(() => page.locator('.desktop-track .title').textContent()).toBe('Ticket To Ride (2023 Mix)');
    await expect.poll(() => page.locator('main.content .row.active .title').textContent()).toBe('Ticket To Ride (2023 Mix)');
    expect(await page.locator('.app').getAttribute('class')).toContain('video-compact');
    await screenshot(page, 'views-playing-wide');

    // The sheet takes the video full size and gives it back on Escape, without reloading it.
    await page.locator('.desktop-track').click();
    await expect.poll(() => page.locator('.video.full #yt-host').count()).toBe(1);
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Player einklappen');
    await screenshot(page, 'views-sheet-wide');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.video.compact #yt-host').count()).toBe(1);
    expect(await page.evaluate(() => document.activeElement?.className)).toBe('desktop-track');
    expect(await loadedVideoIds(page)).toEqual(['uxb_mysjpFM']);

    await page.setViewportSize({ width: 400, height: 850 });
    await expect.poll(() => page.locator('.mini').isVisible()).toBe(true);
    // The mini player sits right above the bottom navigation, inside the window.
    const mini = (await page.locator('.mini').boundingBox())!;
    const bottomNav = (await page.locator('.mobile-nav').boundingBox())!;
    expect(mini.y).toBeGreaterThan(0);
    expect(mini.y + mini.height).toBeLessThanOrEqual(bottomNav.y);
    await screenshot(page, 'views-playing-narrow');
    await page.setViewportSize({ width: 1320, height: 850 });
  });

  it('plays a pasted watch link at once without touching the stored search', async () => {
    await quickSearch(page, 'beatles');
    await expect.poll(() => rowTitles(page).then((rows) => rows.length)).toBeGreaterThan(0);
    const stored = () => page.evaluate(() => [sessionStorage.getItem('lastQ'), sessionStorage.getItem('keloSearchResultsV2')?.length ?? 0]);
    const before = await stored();
    expect(before[0]).toBe('beatles');

    await quickSearch(page, '  https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s ');
    await expect.poll(() => loadedVideoIds(page)).toEqual(['dQw4w9WgXcQ']);
    expect(await rowTitles(page)).toEqual(['YouTube-Video']);
    expect(await stored()).toEqual(before);
    expect(searchesFor('beatles')).toHaveLength(3);
  });

  it('shows the same results after leaving for an artist and coming back, with the filter back at "Alle"', async () => {
    await quickSearch(page, 'beatles');
    await expect.poll(() => artistButtons().count()).toBe(5);
    const rowsBefore = await rowTitles(page);
    await page.getByRole('button', { name: 'Künstler', exact: true }).click();
    await expect.poll(() => artistButtons().count()).toBeGreaterThan(5);
    const content = page.locator('main.content');
    await content.evaluate((element) => element.scrollTo({ top: 400 }));
    expect(await content.evaluate((element) => element.scrollTop)).toBeGreaterThan(0);
    await artistButtons().first().click();
    await expect.poll(() => page.locator('main.content h1').textContent()).toBe('The Beatles');
    // A new view starts at the top.
    expect(await content.evaluate((element) => element.scrollTop)).toBe(0);
    await page.getByRole('button', { name: 'Zurück' }).click();

    await expect.poll(() => page.locator('main.content h1').textContent()).toBe('Suche');
    expect(await rowTitles(page)).toEqual(rowsBefore);
    expect(await artistButtons().count()).toBe(5);
    expect(await page.getByLabel('Musik suchen').inputValue()).toBe('beatles');
    expect(await pressedChip()).toBe('Alle');
    expect(searchesFor('beatles')).toHaveLength(3);
  });

  it('handles Ctrl+K and Space by the real layout and focus', async () => {
    const playerCalls = () =>
      page.evaluate(() =>
        (window as unknown as { __fakeYT: { calls: Array<{ name: string }> } }).__fakeYT.calls
          .map((call) => call.name)
          .filter((name) => name === 'pauseVideo' || name === 'playVideo'),
      );
    await page.getByLabel('Schnellsuche').waitFor();
    // A listener added after the shell's sees whether the shell took the key.
    await page.evaluate(() =>
      window.addEventListener('keydown', (event) => {
        (window as unknown as { lastKeyTaken: boolean }).lastKeyTaken = event.defaultPrevented;
      }),
    );
    const lastKeyTaken = () => page.evaluate(() => (window as unknown as { lastKeyTaken: boolean }).lastKeyTaken);
    await page.keyboard.press('Control+k');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Schnellsuche');
    expect(await lastKeyTaken()).toBe(true);

    await quickSearch(page, 'beatles');
    await page.locator('main.content .row', { hasText: 'Ticket To Ride (2023 Mix)' }).click();
    await expect.poll(() => page.locator('.app').getAttribute('class')).toContain('is-playing');
    const scrollBefore = await page.locator('main.content').evaluate((content) => content.scrollTop);
    await page.locator('main.content h1').click();
    await page.keyboard.press('Space');
    await expect.poll(() => playerCalls()).toEqual(['pauseVideo']);
    expect(await page.locator('main.content').evaluate((content) => content.scrollTop)).toBe(scrollBefore);

    // Space on a focused button presses that button and leaves playback alone.
    await page.getByRole('button', { name: 'Videos', exact: true }).focus();
    await page.keyboard.press('Space');
    await expect.poll(() => pressedChip()).toBe('Videos');
    expect(await playerCalls()).toEqual(['pauseVideo']);

    await page.setViewportSize({ width: 400, height: 850 });
    await page.locator('main.content h1').click();
    await page.keyboard.press('Control+k');
    expect(await lastKeyTaken()).toBe(false);
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).not.toBe('Schnellsuche');
    await page.setViewportSize({ width: 1320, height: 850 });
  });

  it('switches to the narrow layout below 840 pixels', async () => {
    await page.getByLabel('Schnellsuche').waitFor();
    for (const [width, wide] of [[840, true], [839, false]] as const) {
      await page.setViewportSize({ width, height: 850 });
      await expect.poll(() => page.locator('.studio-toolbar').isVisible()).toBe(wide);
      expect(await page.locator('.mobile-nav').isVisible()).toBe(!wide);
      expect(await page.locator('.sidebar').isVisible()).toBe(wide);
    }
    await page.setViewportSize({ width: 1320, height: 850 });
  });

  it('searches the Data API when a key is stored, and the "Songs" filter hides its videos', async () => {
    const requested: string[] = [];
    await page.route(`${YOUTUBE_DATA_API_BASE}/search?**`, (route) => {
      requested.push(route.request().url());
      return route.fulfill({
        status: 200,
        contentType: 'application/json',
        body: readFileSync(path.join(repoRoot, 'tests/fixtures/views-data-api-search.json'), 'utf8'),
      });
    });
    // The profile is shared by the tests of this file, so the key goes again in any case.
    await page.evaluate(() => localStorage.setItem('ytKey', 'test-key'));
    try {
      await quickSearch(page, 'beatles');
      await expect.poll(() => rowTitles(page)).toEqual(['Hey Jude & Let It Be', "Don't Let Me Down"]);
      expect(await page.locator('main.content .row .sub').allTextContents()).toEqual(['TheBeatles', 'The Beatles']);
      expect(new URL(requested[0]).searchParams.get('q')).toBe('beatles');
      expect(new URL(requested[0]).searchParams.get('key')).toBe('test-key');
      // The artists still come from YouTube Music; no song-and-video search was made.
      expect(searchesFor('beatles').map((s) => s.filter)).toEqual(['artist']);

      await page.getByRole('button', { name: 'Songs', exact: true }).click();
      await expect.poll(() => rowTitles(page)).toEqual([]);
      expect(await page.getByRole('status').textContent()).toBe('Keine Treffer für diesen Filter.');
    } finally {
      await page.evaluate(() => localStorage.removeItem('ytKey'));
    }
  });
});
