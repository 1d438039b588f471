// The real program on a private desktop: a file chosen on the downloads page
// is stored in the webview's IndexedDB, announced by a desktop notification,
// listed, played, and still there after the program restarts.
import path from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makeTone } from '../support/offlineMedia';
import { launchApp, quitFromTray, type RunningApp } from './support/app';
import { openDownloads } from './support/page';
import { repoRoot, startDesktop, waitUntil, type Desktop } from './support/desktop';

const FILE_NAME = 'Die Testband - Probeton.wav';

describe('imported files in the real window', () => {
  let desktop: Desktop;
  let mediaFile: string;

  beforeAll(async () => {
    desktop = await startDesktop();
    mediaFile = path.join(desktop.makeTempDir('kelo-offline-media-'), FILE_NAME);
    makeTone(mediaFile);
  });
  afterAll(async () => {
    await desktop?.stop();
  });


  const pageText = (driver: WebDriver, script: string) => driver.executeScript<string | null>(script);
  const rowTitles = (driver: WebDriver) =>
    driver.executeScript<string[]>('return [...document.querySelectorAll("main.content .track-list .row .title")].map((t) => t.textContent)');

  it('stores a chosen file, announces and plays it, and keeps it across a restart', async () => {
    const home = desktop.makeTempDir('kelo-offline-home-');
    let app = await launchApp(desktop, { home, withDriver: true });
    try {
      const driver = app.driver!;
      await openDownloads(driver);
      const before = desktop.notifications().length;
      await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(mediaFile);
      await waitUntil(
        'the import status',
        async () => ((await pageText(driver, 'return document.querySelector(".import-panel [role=status]")?.textContent ?? null')) === '1 Datei(en) importiert.' ? true : undefined),
        30_000,
      );
      const notification = await waitUntil('the notification', () => desktop.notifications()[before], 10_000);
      expect(notification).toMatchObject({ summary: 'KELO DEVED', body: '1 Musikdatei(en) offline verfügbar' });
      // The list shows the new row a moment after the status, on a busy machine later.
      await waitUntil('the imported row', async () => ((await rowTitles(driver)).length > 0 ? true : undefined), 30_000);
      expect(await rowTitles(driver)).toEqual(['Probeton']);

      await driver.findElement(By.css('main.content .track-list .row .title')).click();
      await waitUntil(
        'the player bar showing the file',
        async () => ((await pageText(driver, 'return document.querySelector(".desktop-track .title")?.textContent ?? null')) === 'Probeton' ? true : undefined),
        15_000,
      );
      // The history takes a track once it really sounds.
      await waitUntil(
        'the file in the history',
        async () => ((await pageText(driver, 'return localStorage.getItem("recent")'))?.includes('"title":"Probeton"') ? true : undefined),
        15_000,
      );
      await desktop.screenshot(path.join(repoRoot, 'tests/e2e/screenshots/offline-app-downloads.png'));
    } finally {
      await quitFromTray(app);
    }

    app = await launchApp(desktop, { home, withDriver: true });
    try {
      const driver = app.driver!;
      await openDownloads(driver);
      const titles = await waitUntil(
        'the stored file listed',
        async () => {
          const found = await rowTitles(driver);
          return found.length > 0 ? found : undefined;
        },
        15_000,
      );
      expect(titles).toEqual(['Probeton']);
    } finally {
      await quitFromTray(app);
    }
  });
});
