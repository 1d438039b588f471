// The start page in headless Chromium on the built UI, fed by the real
// recorded YouTube Music answers: the fallback picks of an empty library, the
// picks for the artist heard last, the shortcut tiles with and without a Data
// API key, and the row of imported tracks.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Track } from '../../../ui/state/track';
import { FALLBACK_TRACKS } from '../../../ui/views/pages/homeModel';
import { screenshot } from '../support/browser';
import { fixturesPresent, startPageSession, type PageFakeCatalog, type PageSession } from './pageFakeCatalog';
import { loadedVideoIds, rowTitles } from './searchFakeCatalog';
import { seedStoredTracks } from './storedTracks';
import { reloadLivePage, gotoLivePage } from '../support/livePage';

describe.skipIf(!fixturesPresent)('home page', () => {
  let session: PageSession;
  let fake: PageFakeCatalog;

  beforeAll(async () => {
    session = await startPageSession();
    fake = session.fake;
  });
  afterAll(() => session?.stop());
  let page: Page | undefined;
  beforeEach(() => {
    fake.searches.length = 0;
  });
  // Pages of one context share their storage, so none may outlive its test.
  afterEach(async () => {
    await page?.close();
    page = undefined;
  });

  /** Opens the start page on a library holding these stored values. */
  async function openHome(stored: Record<string, unknown>): Promise<Page> {
    const opened = await session.browser.context.newPage();
    page = opened;
    // The storage is written from a plain file of the origin, so that no page of the
    // program runs (and searches) on the values of the test before.
    await opened.goto(session.server.origin + '/favicon.svg');
    await opened.evaluate((values) => {
      localStorage.clear();
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));
    }, stored);
    await gotoLivePage(opened, session.server.origin + '/');
    await opened.getByRole('heading', { name: 'Entdecken' }).waitFor();
    return opened;
  }

  const cardTitles = (page: Page, section: string) => page.locator(`${section} .card .title`).allTextContents();
  const tiles = (page: Page) => page.getByRole('group', { name: 'Deine Bibliothek' }).locator('.tile').allInnerTexts();

  it('offers the built-in tracks to an empty library without searching', async () => {
    const home = await openHome({});
    expect(await home.locator('.home-feature .rail-label').textContent()).toBe('IM FOKUS');
    expect(await home.locator('.home-feature h2').textContent()).toBe(FALLBACK_TRACKS[0].title);
    expect(await home.locator('#recommendations').textContent()).toBe('Empfehlungen');
    expect(await cardTitles(home, '.home-recommendations')).toEqual(FALLBACK_TRACKS.map((t) => t.title));
    expect(await tiles(home)).toEqual(['Lieblingssongs', 'Zuletzt gehört', 'Playlists']);
    expect(await home.locator('.home-collection').count()).toBe(0);
    expect(await home.getByRole('heading', { name: 'Zuletzt gehört' }).count()).toBe(0);
    await screenshot(home, 'home-empty-wide');

    expect(fake.searches).toEqual([]);
    await home.locator('.home-recommendations .card').nth(2).click();
    await expect.poll(() => loadedVideoIds(home)).toEqual([FALLBACK_TRACKS[2].id]);
  });

  it('recommends unheard tracks of the artist heard last, and resumes the history', async () => {
    const link: Track = { id: 'aaaaaaaaaaa', title: 'Ein Link', artist: 'YouTube', thumb: '/favicon.svg' };
    const heard: Track = { id: 'uxb_mysjpFM', title: 'Ticket To Ride (2023 Mix)', artist: 'The Beatles', thumb: '/favicon.svg' };
    const retired: Track = { id: 'audius:1', title: 'Alt', artist: 'Niemand', thumb: '/favicon.svg', source: 'audius' };
    const home = await openHome({ recent: [link, heard, retired], favs: [{ ...retired, artist: 'Adele' }] });
    await expect.poll(() => home.locator('#recommendations').textContent(), { timeout: 20_000 }).toBe('Mehr von The Beatles');
    expect(fake.searches.map((s) => [s.query, s.filter]).sort()).toEqual([
      ['The Beatles', 'song'],
      ['The Beatles', 'video'],
    ]);
    // The heard "Ticket To Ride" is left out; the six next tracks by the artist follow in answer order.
    expect(await cardTitles(home, '.home-recommendations')).toEqual([
      "Don't Let Me Down (Rooftop Performance / Take 2)",
      "I Want You (She's So Heavy) (Remastered 2009)",
      "What's The New Mary Jane (Anthology 3 Version)",
      'Good Morning Good Morning (Take 8 / Anthology 2 Version)',
      'Only A Northern Song (Anthology 2 Version)',
      'A Day In The Life (Take 1)',
    ]);
    expect(await home.locator('.home-feature .rail-label').textContent()).toBe('WEITERHÖREN');
    expect(await home.locator('.home-feature h2').textContent()).toBe('Ein Link');
    expect(await rowTitles(home, '.home-recent')).toEqual(['Ein Link', 'Ticket To Ride (2023 Mix)']);
    await screenshot(home, 'home-history-wide');

    await home.getByRole('button', { name: 'Abspielen: Ein Link' }).click();
    await expect.poll(() => loadedVideoIds(home)).toEqual(['aaaaaaaaaaa']);
  });

  it('shows the "Charts" tile with a stored Data API key, and the fallback when that search fails', async () => {
    const heard: Track = { id: 'uxb_mysjpFM', title: 'Ticket To Ride (2023 Mix)', artist: 'The Beatles', thumb: '/favicon.svg' };
    const home = await openHome({ recent: [heard], ytKey: 'test-key' });
    expect(await tiles(home)).toEqual(['Lieblingssongs', 'Zuletzt gehört', 'Charts', 'Playlists']);
    // The Data API is refused like every outside address the test does not answer.
    await home.waitForTimeout(1_000);
    expect(await home.locator('#recommendations').textContent()).toBe('Empfehlungen');
    expect(fake.searches).toEqual([]);
    await home.getByRole('group', { name: 'Deine Bibliothek' }).getByRole('button', { name: 'Charts' }).click();
    await home.getByRole('heading', { level: 1, name: 'Gerade angesagt' }).waitFor();
  });

  it('shows the first 8 imported tracks and plays all of them from the card clicked', async () => {
    const home = await openHome({});
    const titles = Array.from({ length: 10 }, (_, i) => `Eigenes Stück ${i + 1}`);
    // Long enough that no track ends and moves on by itself while the test steps through them.
    await seedStoredTracks(home, titles, 60);
    await reloadLivePage(home);
    await home.locator('.home-collection').waitFor();
    expect(await cardTitles(home, '.home-collection')).toEqual(titles.slice(0, 8));

    const playing = () => home.locator('.desktop-player .desktop-track .title').textContent();
    await home.locator('.home-collection .card').nth(2).click();
    await expect.poll(playing, { timeout: 10_000 }).toBe(titles[2]);
    for (let i = 3; i < 9; i++) {
      await home.getByRole('button', { name: 'Nächster Titel' }).click();
      await expect.poll(playing, { timeout: 10_000 }).toBe(titles[i]);
    }
    await home.locator('.home-collection .sec-head').getByRole('button', { name: 'Alle' }).click();
    await home.getByRole('heading', { name: 'Downloads' }).waitFor();
  });
});
