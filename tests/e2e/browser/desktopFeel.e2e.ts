// The page in headless Chromium behaves like a desktop program: dragging over
// the interface selects nothing while texts worth copying stay selectable, a
// pasted link to a known video keeps what the library knows about it, the
// add-to-playlist dialog keeps the focus inside and hands it back, and a
// request that got no answer is reported in German.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { YOUTUBE_DATA_API_BASE } from '../../../ui/catalog/endpoints';
import { installFakeShell, launchBrowser, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { fixturesPresent, installFakeCatalog, loadedVideoIds, quickSearch, rowTitles } from './searchFakeCatalog';
import { reloadLivePage, gotoLivePage } from '../support/livePage';

const KNOWN = {
  id: 'dQw4w9WgXcQ',
  title: 'Never Gonna Give You Up',
  artist: 'Rick Astley',
  thumb: 'https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg',
  kind: 'song',
};

describe.skipIf(!fixturesPresent)('desktop feel of the page', () => {
  let server: PreviewServer;
  let browser: BrowserSession;
  let page: Page;

  beforeAll(async () => {
    server = await startPreviewServer();
    browser = await launchBrowser(server.origin);
    await installFakeCatalog(browser.context);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });
  beforeEach(async () => {
    page = await browser.context.newPage();
    await gotoLivePage(page, server.origin + '/');
    await page.evaluate(() => localStorage.clear());
    await reloadLivePage(page);
  });
  afterEach(async () => {
    await page?.close();
  });

  const userSelect = (selector: string) =>
    page.locator(selector).first().evaluate((element) => getComputedStyle(element).userSelect);

  it('selects no interface text, but lyrics, an artist description, the sheet titles and fields stay selectable', async () => {
    await quickSearch(page, 'beatles');
    await expect.poll(() => rowTitles(page).then((rows) => rows.length)).toBeGreaterThan(0);
    await page.locator('main.content .row').first().click();
    await page.locator('.desktop-track').click();
    await page.locator('.now-playing .np-title').waitFor();

    // The parts of the lyrics panel and the artist page come from their own
    // components; the rules hold for their classes wherever they appear.
    await page.evaluate(() => {
      const host = document.createElement('div');
      host.innerHTML =
        '<section class="lyrics-section"><div class="lyrics-scroll"><p class="lyric-line">Zeile</p></div><p class="lyrics-plain">Text</p></section>' +
        '<div class="artist-profile"><p class="artist-intro">Kurz</p><details class="artist-about"><summary>Über</summary><p>Lang</p></details></div>';
      document.body.append(host);
    });

    const notSelectable = [
      '.sidebar',
      '.sidebar button',
      '.studio-toolbar',
      'main.content h1',
      'main.content .row',
      'main.content .row .title',
      '.desktop-player',
      '.desktop-track',
      '.now-playing .sheet-head',
      '.now-playing .controls button',
    ];
    const selectable = [
      '.quick-search input',
      '.lyric-line',
      '.lyrics-plain',
      '.artist-intro',
      '.artist-about p',
      '.now-playing .np-title',
    ];
    const seen: Record<string, string> = {};
    for (const selector of [...notSelectable, ...selectable]) seen[selector] = await userSelect(selector);
    expect(seen).toEqual(
      Object.fromEntries([
        ...notSelectable.map((selector) => [selector, 'none']),
        ...selectable.map((selector) => [selector, 'text']),
      ]),
    );
  });

  it('plays the stored record of a pasted link to a known video, and the history keeps its title', async () => {
    await page.evaluate((known) => localStorage.setItem('recent', JSON.stringify([known])), KNOWN);
    await reloadLivePage(page);

    await quickSearch(page, 'https://youtu.be/dQw4w9WgXcQ?t=3');
    await expect.poll(() => loadedVideoIds(page)).toEqual(['dQw4w9WgXcQ']);
    expect(await rowTitles(page)).toEqual(['Never Gonna Give You Up']);
    await expect
      .poll(() => page.evaluate(() => (JSON.parse(localStorage.getItem('recent') ?? '[]') as Array<{ title: string }>).map((t) => t.title)))
      .toEqual(['Never Gonna Give You Up']);
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem('recent') ?? '[]')[0])).toEqual(KNOWN);

    // An unknown video still plays as the recognizer's placeholder.
    await quickSearch(page, 'https://www.youtube.com/watch?v=aaaaaaaaaaa');
    await expect.poll(() => rowTitles(page)).toEqual(['YouTube-Video']);
  });

  it('keeps the focus inside the add-to-playlist dialog and returns it to the opening control', async () => {
    await page.evaluate(() =>
      localStorage.setItem(
        'playlists',
        JSON.stringify([
          { id: 'p1', name: 'Erste', tracks: [] },
          { id: 'p2', name: 'Zweite', tracks: [] },
        ]),
      ),
    );
    await reloadLivePage(page);
    await quickSearch(page, 'beatles');
    const row = page.locator('main.content .row').first();
    await row.waitFor();
    await row.getByRole('button', { name: 'Mehr' }).click();
    await page.getByRole('menuitem', { name: 'Zur Playlist' }).click();
    const dialog = page.getByRole('dialog', { name: 'Zur Playlist hinzufügen' });
    await dialog.waitFor();

    const focused = () =>
      page.evaluate(() => {
        const active = document.activeElement as HTMLElement | null;
        const inDialog = Boolean(active?.closest('[role="dialog"]'));
        return `${inDialog ? 'dialog' : 'page'}:${active?.getAttribute('placeholder') ?? active?.getAttribute('aria-label') ?? active?.textContent?.trim() ?? ''}`;
      });
    await expect.poll(focused).toBe('dialog:Neue Playlist');
    const forwards: string[] = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      forwards.push(await focused());
    }
    expect(forwards).toEqual(['dialog:Erste0 Songs', 'dialog:Zweite0 Songs', 'dialog:Neue Playlist', 'dialog:Erste0 Songs']);
    const backwards: string[] = [];
    for (let i = 0; i < 2; i++) {
      await page.keyboard.press('Shift+Tab');
      backwards.push(await focused());
    }
    expect(backwards).toEqual(['dialog:Neue Playlist', 'dialog:Zweite0 Songs']);

    // A global key that would focus the page behind gives the focus back to the dialog.
    await page.keyboard.press('Control+k');
    expect(await focused()).toBe('dialog:Neue Playlist');

    await page.keyboard.type('Neu');
    await page.keyboard.press('Enter');
    await expect.poll(() => dialog.count()).toBe(0);
    expect(await focused()).toBe('page:Mehr');
    expect(await page.evaluate(() => document.activeElement?.closest('.row') !== null)).toBe(true);
  });

  it('reports a refused connection of the Data API in German', async () => {
    // A browser of its own whose shell finds no artists either, so the track
    // search's failure is what the page shows.
    const refusing = await launchBrowser(server.origin);
    try {
      await installFakeShell(refusing.context, () => {
        throw new Error('YouTube Music hat die Suche gerade nicht beantwortet.');
      });
      await refusing.context.route(`${YOUTUBE_DATA_API_BASE}/**`, (route) => route.abort('connectionrefused'));
      const offline = await refusing.context.newPage();
      await gotoLivePage(offline, server.origin + '/');
      await offline.evaluate(() => localStorage.setItem('ytKey', 'test-key'));
      await quickSearch(offline, 'beatles');
      const error = offline.locator('main.content .err');
      await expect.poll(() => error.textContent()).toBe('Keine Verbindung. Prüfe die Internetverbindung und versuche es erneut.');
    } finally {
      await refusing.close();
    }
  });
});
