// The artist profile in headless Chromium on the built UI, fed by the real
// recorded YouTube Music answers: a profile with its own tracks merges the
// search's seed and an imported file and makes no search; a profile whose
// page is refused fills itself from the search and folds to 12 rows.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artistNamesOf, normalizeArtistName } from '../../../ui/views/artistNames';
import { screenshot } from '../support/browser';
import { makeTone } from '../support/offlineMedia';
import { fixturesPresent, RECORDED_ARTIST, startPageSession, type PageFakeCatalog, type PageSession } from './pageFakeCatalog';
import { expectedTracksAndArtists, loadedVideoIds, quickSearch, rowTitles } from './searchFakeCatalog';
import { gotoLivePage } from '../support/livePage';

describe.skipIf(!fixturesPresent)('artist profile', () => {
  let session: PageSession;
  let fake: PageFakeCatalog;
  let mediaDir: string;

  beforeAll(async () => {
    mediaDir = mkdtempSync(path.join(tmpdir(), 'kelo-artist-media-'));
    makeTone(path.join(mediaDir, 'demo.wav'));
    session = await startPageSession();
    fake = session.fake;
  });
  afterAll(async () => {
    await session?.stop();
    if (mediaDir) rmSync(mediaDir, { recursive: true, force: true });
  });

  const nav = (page: Page, name: string) => page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name }).click();
  const heading = (page: Page) => page.locator('.artist-track-heading');

  async function openFromSearch(page: Page, artist: string): Promise<void> {
    await quickSearch(page, 'beatles');
    await page.locator('.search-artists .artist-result', { hasText: new RegExp(`^${artist}↗$`) }).click();
    await page.getByRole('heading', { level: 1, name: artist }).waitFor();
  }

  it('lists the profile tracks, then the seed and the imported file, without a search', async () => {
    const page = await session.browser.context.newPage();
    await gotoLivePage(page, session.server.origin + '/');
    await nav(page, 'Downloads');
    const chooser = page.getByLabel('Musikdateien auswählen');
    await chooser.setInputFiles({ name: 'John Lennon - Demo.wav', mimeType: 'audio/wav', buffer: readFileSync(path.join(mediaDir, 'demo.wav')) });
    await expect.poll(() => rowTitles(page), { timeout: 30_000 }).toEqual(['Demo']);

    const searchesBefore = fake.searches.length;
    await openFromSearch(page, RECORDED_ARTIST.name);
    await expect.poll(() => page.locator('.artist-tracks [role="status"]').count()).toBe(0);
    expect(await rowTitles(page, '.artist-tracks')).toEqual([
      'Imagine',
      'Woman',
      'Stand By Me (Ultimate Mix)',
      'Beautiful Boy (Darling Boy)',
      '(Just Like) Starting Over',
      'Jealous Guy',
      'Demo',
    ]);
    expect(await heading(page).innerText()).toMatch(/7 verfügbar/);
    expect(fake.browses).toContain(RECORDED_ARTIST.id);
    // The profile had tracks, so nothing was searched for its name.
    expect(fake.searches.slice(searchesBefore).filter((s) => s.query === RECORDED_ARTIST.name)).toEqual([]);
    expect(await page.locator('.artist-hero-art').getAttribute('src')).toMatch(/^https:\/\/lh3\.googleusercontent\.com\/rNwrmRbk3U19/);
    expect(await page.locator('.artist-intro').textContent()).toMatch(/^John Winston Ono Lennon was an English singer/);
    await page.locator('.artist-about summary').click();
    expect(await page.locator('.artist-about summary').textContent()).toBe('Über John Lennon');
    expect(await page.locator('.artist-more').count()).toBe(0);
    await screenshot(page, 'artist-profile-wide');

    await page.locator('.artist-track-heading .play-big').click();
    await expect.poll(() => loadedVideoIds(page)).toEqual(['rAn-AWXtHv0']);

    await page.getByRole('button', { name: 'Zurück' }).click();
    await page.locator('.search-artists').waitFor();
    await page.close();
  });

  it('fills a refused profile from the search, folds to 12 rows, and keeps the hit picture', async () => {
    const page = await session.browser.context.newPage();
    await gotoLivePage(page, session.server.origin + '/');
    const searchesBefore = fake.searches.length;
    await openFromSearch(page, 'The Beatles');
    await expect.poll(() => page.locator('.artist-tracks [role="status"]').count(), { timeout: 20_000 }).toBe(0);
    const ours = (await expectedTracksAndArtists()).tracks.filter((t) => artistNamesOf(t).some((n) => normalizeArtistName(n) === 'the beatles'));
    const ids = [...new Set(ours.map((t) => t.id))];
    expect(ids.length).toBeGreaterThan(12);
    expect(fake.searches.slice(searchesBefore).filter((s) => s.query === 'The Beatles').map((s) => s.filter).sort()).toEqual(['song', 'video']);
    expect(await heading(page).innerText()).toMatch(new RegExp(`${ids.length} verfügbar`));
    expect(await page.locator('.artist-tracks .row').count()).toBe(12);
    const more = page.locator('.artist-more');
    expect([await more.textContent(), await more.getAttribute('aria-expanded')]).toEqual([`Alle ${ids.length} Titel anzeigen`, 'false']);
    await more.click();
    expect(await page.locator('.artist-tracks .row').count()).toBe(ids.length);
    expect([await more.textContent(), await more.getAttribute('aria-expanded')]).toEqual(['Weniger anzeigen', 'true']);
    expect(await page.locator('.artist-hero-art').getAttribute('src')).toMatch(/^https:\/\/lh3\.googleusercontent\.com\/z8KZsHNKS/);
    expect(await page.locator('.artist-about').count()).toBe(0);
    await page.close();
  });
});
