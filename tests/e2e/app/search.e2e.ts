// The real program on a private desktop: the toolbar's quick search goes
// through the shell's relay to a loopback YouTube Music, a clicked row reaches
// the player, and a favourite is still there after the program restarts.
// Every other outside request of the program goes to the desktop's refusing proxy.
import path from 'node:path';
import { By, Key, type WebDriver, type WebElement } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { YOUTUBE_IFRAME_API_URL, YOUTUBE_THUMBNAIL_BASE } from '../../../ui/catalog/endpoints';
import { launchApp, quitFromTray, type RunningApp } from './support/app';
import { repoRoot, startDesktop, waitUntil, type Desktop } from './support/desktop';
import { fixturesPresent, startFakeYouTubeMusic, type FakeYouTubeMusic } from './searchFakeYouTubeMusic';

const TRACK_TITLE = 'Ticket To Ride (2023 Mix)';
const TRACK_ID = 'uxb_mysjpFM';

describe.skipIf(!fixturesPresent)('search in the real window', () => {
  let desktop: Desktop;
  let youtubeMusic: FakeYouTubeMusic;

  beforeAll(async () => {
    desktop = await startDesktop();
    youtubeMusic = await startFakeYouTubeMusic();
  });
  afterAll(async () => {
    await youtubeMusic?.stop();
    await desktop?.stop();
  });

  const start = (home: string) =>
    launchApp(desktop, { home, withDriver: true, env: { KELO_TEST_YOUTUBE_WEB_ORIGIN: youtubeMusic.origin } });

  /** Ends the program the way the user does, so the webview writes its storage out. */

  const rowTitled = async (driver: WebDriver, title: string): Promise<WebElement | undefined> =>
    (await driver.executeScript<WebElement | null>(
      'return [...document.querySelectorAll("main.content .row")].find((row) => row.querySelector(".title")?.textContent === arguments[0]) ?? null',
      title,
    )) ?? undefined;

  it('finds a song through the relay, plays it, and keeps it as a favourite across a restart', async () => {
    const home = desktop.makeTempDir('kelo-views-home-');
    let app = await start(home);
    try {
      const driver = app.driver!;
      const field = await waitUntil('the quick search', () => driver.findElement(By.css('input[aria-label="Schnellsuche"]')), 30_000);
      await field.sendKeys('beatles', Key.ENTER);
      const row = await waitUntil('the result rows', () => rowTitled(driver, TRACK_TITLE), 30_000);
      expect(youtubeMusic.searches.map((s) => s.filter).sort()).toEqual(['artist', 'song', 'video']);
      expect(youtubeMusic.searches.every((s) => s.query === 'beatles')).toBe(true);
      const artists = await driver.findElements(By.css('.search-artists .artist-result'));
      expect(artists).toHaveLength(5);

      await row.findElement(By.css('.title')).click();
      await waitUntil(
        'the player bar showing the track',
        async () =>
          (await driver.executeScript<string | null>('return document.querySelector(".desktop-track .title")?.textContent ?? null')) === TRACK_TITLE
            ? true
            : undefined,
        15_000,
      );
      // The list may have been drawn anew since (the track became the current
      // one), so the row is looked up again.
      const playingRow = await waitUntil('the playing row', () => rowTitled(driver, TRACK_TITLE), 10_000);
      await playingRow.findElement(By.css('button[aria-label="Lieblingssong"]')).click();
      await waitUntil(
        'the favourite in storage',
        async () => ((await driver.executeScript<string | null>('return localStorage.getItem("favs")'))?.includes(TRACK_ID) ? true : undefined),
        10_000,
      );
      await waitUntil(
        'the queue panel showing the track',
        async () =>
          (await driver.executeScript<string | null>('return document.querySelector(".studio-track h3")?.textContent ?? null')) === TRACK_TITLE
            ? true
            : undefined,
        15_000,
      );
      // The webview repaints the window a moment after the embedded player's frame appears.
      await new Promise((resolve) => setTimeout(resolve, 2000));
      await desktop.screenshot(path.join(repoRoot, 'tests/e2e/screenshots/views-app-search.png'));
      // The click reached the player, which asked for the IFrame API script; that
      // and the thumbnails are the only outside addresses, all refused by the guard.
      expect(desktop.outsideHosts()).toContain(`${new URL(YOUTUBE_IFRAME_API_URL).host}:443`);
      const allowedHosts = [YOUTUBE_IFRAME_API_URL, YOUTUBE_THUMBNAIL_BASE, 'https://lh3.googleusercontent.com'].map((url) => `${new URL(url).host}:443`);
      expect(desktop.outsideHosts().filter((host) => !allowedHosts.includes(host))).toEqual([]);
    } finally {
      await quitFromTray(app);
    }

    app = await start(home);
    try {
      const driver = app.driver!;
      const favourites = await waitUntil(
        'the rail entry for favourites',
        () => driver.findElement(By.xpath('//aside[@aria-label="Hauptnavigation"]//button[.//span[text()="Lieblingssongs"]]')),
        30_000,
      );
      await favourites.click();
      const titles = await waitUntil(
        'the favourites page',
        async () => {
          const found = await driver.executeScript<string[]>(
            'return [...document.querySelectorAll("main.content .row .title")].map((title) => title.textContent)',
          );
          return found.length > 0 ? found : undefined;
        },
        15_000,
      );
      expect(titles).toEqual([TRACK_TITLE]);
    } finally {
      await quitFromTray(app);
    }
  });
});
