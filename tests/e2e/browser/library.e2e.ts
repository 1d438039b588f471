// The library pages in headless Chromium on the built UI: a track found by the
// search becomes a favourite and enters a new playlist through the dialog,
// shows on the library and playlist pages, survives a reload, and the
// playlist goes after the confirmation.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, screenshot, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { fixturesPresent, installFakeCatalog, quickSearch, rowTitles } from './searchFakeCatalog';
import { reloadLivePage, gotoLivePage } from '../support/livePage';

describe.skipIf(!fixturesPresent)('library pages', () => {
  let server: PreviewServer;
  let browser: BrowserSession;

  beforeAll(async () => {
    server = await startPreviewServer();
    browser = await launchBrowser(server.origin);
    await installFakeCatalog(browser.context);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it('keeps a favourite and a new playlist, and deletes the playlist only after confirming', async () => {
    const page = await browser.context.newPage();
    await gotoLivePage(page, server.origin + '/');
    await quickSearch(page, 'beatles');
    const row = page.locator('main.content .row', { hasText: 'Ticket To Ride (2023 Mix)' });
    await row.getByRole('button', { name: 'Lieblingssong' }).click();
    expect(await row.getByRole('button', { name: 'Lieblingssong' }).getAttribute('aria-pressed')).toBe('true');

    await row.getByRole('button', { name: 'Mehr' }).click();
    await page.getByRole('menuitem', { name: 'Zur Playlist' }).click();
    const dialog = page.getByRole('dialog', { name: 'Zur Playlist hinzufügen' });
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('placeholder'))).toBe('Neue Playlist');
    await page.keyboard.press('Escape');
    expect(await dialog.isVisible()).toBe(true);
    await page.keyboard.type('Roadtrip');
    await screenshot(page, 'views-add-to-playlist-wide');
    await page.keyboard.press('Enter');
    await expect.poll(() => dialog.count()).toBe(0);
    expect(await page.locator('.rail-playlists').textContent()).toBe('Roadtrip');

    await reloadLivePage(page);
    const nav = page.getByRole('complementary', { name: 'Hauptnavigation' });
    await nav.getByRole('button', { name: 'Bibliothek' }).click();
    await expect.poll(() => page.locator('.library-rows .row').allInnerTexts()).toEqual(['Lieblingssongs\n1 Song', 'Roadtrip\n1 Song']);
    await screenshot(page, 'views-library-wide');
    await page.setViewportSize({ width: 400, height: 850 });
    await screenshot(page, 'views-library-narrow');
    await page.setViewportSize({ width: 1320, height: 850 });

    await page.locator('.library-rows .row', { hasText: 'Lieblingssongs' }).click();
    // Pages other than home arrive with their code on first opening.
    await expect.poll(() => rowTitles(page)).toEqual(['Ticket To Ride (2023 Mix)']);
    await page.getByRole('button', { name: 'Zurück' }).click();
    await page.locator('.library-rows .row', { hasText: 'Roadtrip' }).click();
    await expect.poll(() => page.locator('main.content h1').textContent()).toBe('Roadtrip');
    expect(await rowTitles(page)).toEqual(['Ticket To Ride (2023 Mix)']);
    await screenshot(page, 'views-playlist-wide');

    const questions: string[] = [];
    page.once('dialog', (d) => {
      questions.push(d.message());
      void d.dismiss();
    });
    await page.getByRole('button', { name: 'Playlist löschen' }).click();
    await expect.poll(() => questions).toEqual(['Playlist „Roadtrip“ löschen?']);
    expect(await page.locator('main.content h1').textContent()).toBe('Roadtrip');

    page.once('dialog', (d) => void d.accept());
    await page.getByRole('button', { name: 'Playlist löschen' }).click();
    await expect.poll(() => page.locator('main.content h1').textContent()).toBe('Bibliothek');
    expect(await page.locator('.library-rows .row').allInnerTexts()).toEqual(['Lieblingssongs\n1 Song']);
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem('playlists') ?? 'null'))).toEqual([]);
    await page.close();
  });
});
