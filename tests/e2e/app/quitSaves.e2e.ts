// "Beenden" (the tray's, or the desktop's Quit) right after a change keeps the change: the program tells the page
// it is about to end, the page writes what it holds, and only then does the
// program close its page and end, so the webview's storage is on disk.
import path from 'node:path';
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { describe, expect, it } from 'vitest';
import { quitFromTray } from './support/app';
import { waitUntil } from './support/desktop';
import { makeMedia, toneInput } from './support/media';
import { barView, importFiles, openDownloads, waitForPlayLabel } from './support/page';
import { appSessionPerFile } from './support/session';

const TITLE = 'Kurz vor Schluss';

const favouriteTitles = (driver: WebDriver) =>
  driver.executeScript<string[]>('return JSON.parse(localStorage.getItem("favs") || "[]").map((track) => track.title)');

describe('quitting right after a change', () => {
  const session = appSessionPerFile();

  it('keeps a favourite, a seek and shuffle switched on just before the program is ended', async () => {
    const desktop = session.desktop;
    const home = desktop.makeTempDir('kelo-quit-home-');
    const file = makeMedia(path.join(desktop.makeTempDir('kelo-quit-media-'), `Die Testband - ${TITLE}.wav`), [
      ...toneInput(240),
      '-ar', '22050', '-c:a', 'pcm_s16le',
    ]);

    // 1. A favourite, and "Beenden" at once.
    let app = await session.start({ home, withDriver: true });
    let driver = app.driver!;
    await importFiles(driver, [file]);
    await driver.findElement(By.css('main.content .track-list .row button.fav')).click();
    await quitFromTray(app);

    // 2. It is there; play, seek a minute on, and "Beenden" at once.
    app = await session.start({ home, withDriver: true });
    driver = app.driver!;
    await waitUntil('the favourite', async () => ((await favouriteTitles(driver)).includes(TITLE) ? true : undefined), 30_000);
    await openDownloads(driver);
    await (await waitUntil('the imported row', () => driver.findElement(By.css('main.content .track-list .row .title')), 30_000)).click();
    await waitForPlayLabel(driver, 'Pause');
    // Page Up on the bar's position slider moves 30 s on; twice is a minute.
    await driver.findElement(By.css('.desktop-progress input[type="range"]')).sendKeys(Key.PAGE_UP, Key.PAGE_UP);
    await waitUntil('the seek', async () => ((await barView(driver)).elapsedSeconds >= 60 ? true : undefined), 10_000);
    // Shuffle is written with the session a moment later (gathered with other changes);
    // the desktop's Quit comes well within that moment.
    await driver.findElement(By.css('.player-bar button[aria-label="Zufall"], button[aria-label="Zufall"]')).click();
    const exited = app.exit();
    await desktop.exec('dbus-send', [
      '--session', '--print-reply', `--dest=org.mpris.MediaPlayer2.kelodeved.instance${app.pid}`,
      '/org/mpris/MediaPlayer2', 'org.mpris.MediaPlayer2.Quit',
    ]);
    expect((await exited).code).toBe(0);
    await app.stop();

    // 3. The track comes back paused, a minute in.
    app = await session.start({ home, withDriver: true });
    driver = app.driver!;
    const view = await waitUntil('the restored track', async () => {
      const seen = await barView(driver);
      return seen.title === TITLE ? seen : undefined;
    }, 30_000);
    expect(view.playLabel).toBe('Abspielen');
    expect(view.elapsedSeconds).toBeGreaterThanOrEqual(60);
    expect(await driver.findElement(By.css('button[aria-label="Zufall"]')).getAttribute('aria-pressed')).toBe('true');
    expect(await favouriteTitles(driver)).toEqual([TITLE]);
    await quitFromTray(app);
  }, 300_000);
});
