// Lyrics for imported files in the real program: an .lrc file chosen with
// its audio file is the track's own lyrics (shown before any search, which
// never happens for it); another track's lyrics come from LRCLIB — a loopback
// fixture — and are kept, so after a new start they show with the service
// unreachable.
import path from 'node:path';
import { writeFileSync } from 'node:fs';
import { By, type WebDriver } from 'selenium-webdriver';
import { describe, expect, it } from 'vitest';
import { quitFromTray } from './support/app';
import { waitUntil } from './support/desktop';
import { startLoopbackServer } from './support/loopbackServer';
import { makeMedia, toneInput } from './support/media';
import { clickRow, importFiles, openDownloads, waitForPlayLabel } from './support/page';
import { appSessionPerFile } from './support/session';

const ARTIST = 'Die Testband';
const OWN = 'Mit Datei';
const FOUND = 'Aus dem Netz';
const OWN_LINE = 'Zeile aus der eigenen Datei';
const FOUND_LINE = 'Zeile von LRCLIB';

/** The lyrics panel's source label and its lines, once it shows lines. */
async function shownLyrics(driver: WebDriver, timeoutMs = 30_000): Promise<{ source: string; lines: string[] }> {
  return waitUntil('lyrics in the panel', async () => {
    const seen = await driver.executeScript<{ source: string; lines: string[] }>(`
      const panel = document.querySelector('section.lyrics-section');
      if (!panel) return { source: '', lines: [] };
      return {
        source: panel.querySelector('.sec-head .muted')?.textContent ?? '',
        lines: [...panel.querySelectorAll('.lyric-line, .lyrics-plain')].map((line) => line.textContent),
      };`);
    return seen.lines.length > 0 ? seen : undefined;
  }, timeoutMs);
}

/** Plays the row, opens the now-playing sheet and its lyrics. */
async function playAndOpenLyrics(driver: WebDriver, title: string): Promise<void> {
  await clickRow(driver, title);
  await waitForPlayLabel(driver, 'Pause', 30_000, title);
  if ((await driver.findElements(By.css('.sheet.now-playing'))).length === 0) {
    await driver.findElement(By.css('.desktop-track')).click();
  }
  const button = await waitUntil('the lyrics button', () => driver.findElement(By.css('.sheet.now-playing button.lyrics-button')), 15_000);
  if ((await button.getAttribute('aria-pressed')) !== 'true') await button.click();
}

async function closeSheet(driver: WebDriver): Promise<void> {
  await driver.findElement(By.css('button[aria-label="Player einklappen"]')).click();
  await waitUntil('the sheet closed', async () => ((await driver.findElements(By.css('.sheet.now-playing'))).length === 0 ? true : undefined), 10_000);
}

describe('lyrics of imported files in the real window', () => {
  const session = appSessionPerFile();

  it('shows a file\'s own lyrics, keeps found ones, and shows both again without the service', async () => {
    const desktop = session.desktop;
    const home = desktop.makeTempDir('kelo-lyrics-home-');
    const dir = desktop.makeTempDir('kelo-lyrics-media-');
    const own = makeMedia(path.join(dir, `${ARTIST} - ${OWN}.mp3`), [...toneInput(90), '-c:a', 'libmp3lame']);
    const ownLrc = path.join(dir, `${ARTIST} - ${OWN}.lrc`);
    writeFileSync(ownLrc, `[ar:${ARTIST}]\n[ti:${OWN}]\n[00:00.10]${OWN_LINE}\n[00:30.00]Zweite Zeile\n`);
    // Another tone: files of the same bytes are one track.
    const found = makeMedia(path.join(dir, `${ARTIST} - ${FOUND}.mp3`), [...toneInput(90, 440), '-c:a', 'libmp3lame']);

    const lrclib = await startLoopbackServer((request, response) => {
      const query = new URL(request.url, 'http://fixture').searchParams;
      const records =
        query.get('track_name') === FOUND
          ? [{ trackName: FOUND, artistName: ARTIST, duration: 90, syncedLyrics: `[00:00.20]${FOUND_LINE}\n[00:40.00]Noch eine`, plainLyrics: FOUND_LINE }]
          : [];
      response.writeHead(200, { 'content-type': 'application/json', 'access-control-allow-origin': '*' }).end(JSON.stringify(records));
    });
    const settings = JSON.stringify({ endpoints: { LRCLIB_SEARCH_URL: `${lrclib.origin}/api/search` } });
    const env = { KELO_TEST_PAGE_SETTINGS: settings };

    try {
      let app = await session.start({ home, withDriver: true, env });
      let driver = app.driver!;
      // The .lrc file is chosen together with the audio files and pairs with its namesake.
      await importFiles(driver, [own, ownLrc, found], 2);

      await playAndOpenLyrics(driver, OWN);
      expect(await shownLyrics(driver)).toEqual({ source: 'Eigene Datei', lines: [OWN_LINE, 'Zweite Zeile'] });
      await closeSheet(driver);

      await playAndOpenLyrics(driver, FOUND);
      expect(await shownLyrics(driver)).toEqual({ source: 'LRCLIB', lines: [FOUND_LINE, 'Noch eine'] });
      const searched = lrclib.requests.map((request) => new URL(request.url, 'http://fixture').searchParams.get('track_name'));
      expect(searched).toContain(FOUND);
      expect(searched).not.toContain(OWN);
      await quitFromTray(app);

      // The service is gone; both tracks' lyrics still show, from the device.
      await lrclib.close();
      const requestsBefore = lrclib.requests.length;
      app = await session.start({ home, withDriver: true, env });
      driver = app.driver!;
      await openDownloads(driver);
      await playAndOpenLyrics(driver, FOUND);
      expect(await shownLyrics(driver)).toEqual({ source: 'LRCLIB', lines: [FOUND_LINE, 'Noch eine'] });
      await closeSheet(driver);
      await playAndOpenLyrics(driver, OWN);
      expect(await shownLyrics(driver)).toEqual({ source: 'Eigene Datei', lines: [OWN_LINE, 'Zweite Zeile'] });
      expect(lrclib.requests.length).toBe(requestsBefore);
      await quitFromTray(app);
    } finally {
      await lrclib.close().catch(() => {});
    }
  }, 300_000);
});
