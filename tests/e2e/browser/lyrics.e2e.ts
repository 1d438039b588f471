// The lyrics panel in headless Chromium on the surfaces harness page, with
// LRCLIB answered by request routing and the embedded player by the fake
// IFrame API.
import { describe, expect, it } from 'vitest';
import type { Route } from 'playwright-core';
import { LRCLIB_SEARCH_URL } from '../../../ui/catalog/endpoints';
import { screenshot } from '../support/browser';
import { localTrack, openSurfaces, playerView, playList, youtubeTrack } from './harness/surfacesHarness';
import { harnessPagePerTest } from './harness/harnessPages';

const harness = harnessPagePerTest(async (context, origin) => {
  const page = await openSurfaces(context, origin);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  return page;
});

/** Thirty lines, one every 5 seconds from 0:05 on. */
const SYNCED = Array.from({ length: 30 }, (_, i) => `[${String(Math.floor((i + 1) / 12)).padStart(2, '0')}:${String(((i + 1) * 5) % 60).padStart(2, '0')}.00]Zeile ${i + 1}`).join('\n');

const lyricsRecord = (trackName: string, words: string) => ({
  trackName,
  artistName: 'Artist',
  duration: 240,
  syncedLyrics: words,
  plainLyrics: words.replace(/\[[^\]]*\]/g, ''),
});

const searches: URL[] = [];

/** Answers LRCLIB searches by track name; `hold` keeps the answer for one name until released. */
async function routeLrclib(answers: Record<string, unknown[]>, hold?: { name: string; released: Promise<void> }) {
  searches.length = 0;
  await harness.page.route(`${LRCLIB_SEARCH_URL}**`, async (route: Route) => {
    const url = new URL(route.request().url());
    searches.push(url);
    const name = url.searchParams.get('track_name') ?? '';
    if (hold?.name === name) await hold.released;
    await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(answers[name] ?? []) }).catch(() => {});
  });
}

const panel = () => harness.page.getByRole('region', { name: 'Songtext' });
const activeLine = () => panel().locator('.lyric-line[aria-current="true"]');

describe('the lyrics panel', () => {
  it('searches the cleaned title and artist, marks the line being sung and scrolls it to 36 % of the box', async () => {
    await routeLrclib({ Song: [lyricsRecord('Song', SYNCED)] });
    const video = { ...youtubeTrack('lyr1'), title: 'Artist - Song (Official Video)', artist: 'Artist - Topic' };
    await playList(harness.page, [video], 0);
    await expect.poll(() => playerView(harness.page).then((view) => view.duration)).toBe(240);
    await harness.page.evaluate(() => window.__surfaces.player!.toggle());
    await expect.poll(() => playerView(harness.page).then((view) => view.playing)).toBe(false);
    await harness.page.evaluate(() => window.__surfaces.player!.seek(0));

    await harness.page.locator('footer.desktop-player').getByRole('button', { name: 'Songtext' }).click();
    await expect.poll(() => panel().locator('.lyric-line').count(), { timeout: 10_000 }).toBe(30);
    expect(searches.every((url) => url.searchParams.get('track_name') === 'Song' && url.searchParams.get('artist_name') === 'Artist')).toBe(true);
    expect(searches.at(-1)!.search).toBe('?track_name=Song&artist_name=Artist');
    expect(await panel().locator('.sec-head > *').allTextContents()).toEqual(['Songtext', 'LRCLIB']);
    expect(await activeLine().count()).toBe(0);

    for (const [seconds, line] of [
      [52, 'Zeile 10'],
      [100, 'Zeile 20'],
      [21, 'Zeile 4'],
    ] as const) {
      await harness.page.evaluate((at) => window.__surfaces.player!.seek(at), seconds);
      await expect.poll(() => activeLine().innerText()).toBe(line);
      expect(await panel().locator('.lyric-line.active').count()).toBe(1);
      const offset = await panel().evaluate((section) => {
        const box = section.querySelector('.lyrics-scroll')!;
        const active = section.querySelector('.lyric-line.active')!;
        return { lineTop: active.getBoundingClientRect().top - box.getBoundingClientRect().top, height: box.clientHeight, scrollTop: box.scrollTop };
      });
      expect(offset.scrollTop).toBeGreaterThan(0);
      // The active line is scaled from its left edge, which moves its top by a pixel or two.
      expect(Math.abs(offset.lineTop - 0.36 * offset.height)).toBeLessThan(4);
    }
    await panel().evaluate((section) => section.scrollIntoView({ block: 'end' }));
    await screenshot(harness.page, 'lyrics-synced-wide');
  });

  it('never shows the late answer for the previous track', async () => {
    let release = () => {};
    const released = new Promise<void>((resolve) => {
      release = resolve;
    });
    await routeLrclib(
      {
        Erstes: [lyricsRecord('Erstes', '[00:01.00]Alte Worte')],
        Zweites: [lyricsRecord('Zweites', '[00:01.00]Neue Worte')],
      },
      { name: 'Erstes', released },
    );
    const first = { ...youtubeTrack('late1'), title: 'Erstes', artist: 'Artist' };
    const second = { ...youtubeTrack('late2'), title: 'Zweites', artist: 'Artist' };
    await playList(harness.page, [first, second], 0);
    await harness.page.locator('footer.desktop-player').getByRole('button', { name: 'Songtext' }).click();
    await expect.poll(() => panel().getByRole('status').innerText()).toBe('Songtext wird gesucht …');
    await expect.poll(() => searches.some((url) => url.searchParams.get('track_name') === 'Erstes')).toBe(true);

    await harness.page.getByRole('button', { name: 'Weiter' }).click();
    await expect.poll(() => panel().locator('.lyric-line').allInnerTexts(), { timeout: 10_000 }).toEqual(['Neue Worte']);
    release();
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(await panel().locator('.lyric-line').allInnerTexts()).toEqual(['Neue Worte']);
    expect(await panel().innerText()).not.toContain('Alte Worte');
  });

  it('says so when nothing fits and when the service cannot be reached', async () => {
    await harness.page.route(`${LRCLIB_SEARCH_URL}**`, (route) =>
      new URL(route.request().url()).searchParams.get('track_name') === 'Kaputt'
        ? route.fulfill({ status: 503, body: 'busy' })
        : route.fulfill({ status: 200, contentType: 'application/json', body: '[]' }),
    );
    await playList(harness.page, [{ ...youtubeTrack('none1'), title: 'Unbekannt', artist: 'Artist' }, { ...youtubeTrack('none2'), title: 'Kaputt', artist: 'Artist' }], 0);
    await harness.page.locator('footer.desktop-player').getByRole('button', { name: 'Songtext' }).click();
    await expect.poll(() => panel().getByRole('status').innerText()).toBe('Kein passender Songtext gefunden.');
    await harness.page.getByRole('button', { name: 'Weiter' }).click();
    await expect.poll(() => panel().getByRole('status').innerText()).toBe('Songtexte sind gerade nicht erreichbar.');
    expect(await harness.page.locator('.queue-panel .err, .sheet-content > .err').count()).toBe(0);
  });
});

/** Puts an imported file's record, with what the import keeps beside it, straight into the offline database. */
function seedAudioRecord(record: { track: Record<string, unknown>; lyrics?: string }) {
  return harness.page.evaluate(
    (stored) =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open('kelo-library', 2);
        open.onupgradeneeded = () => {
          if (!open.result.objectStoreNames.contains('audio')) open.result.createObjectStore('audio', { keyPath: 'track.id' });
          if (!open.result.objectStoreNames.contains('lyrics')) open.result.createObjectStore('lyrics', { keyPath: 'trackId' });
        };
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const transaction = open.result.transaction('audio', 'readwrite');
          transaction.objectStore('audio').put({ ...stored, file: new Blob(['x']) });
          transaction.oncomplete = () => {
            open.result.close();
            resolve();
          };
          transaction.onabort = () => reject(transaction.error);
        };
      }),
    record,
  );
}

async function reopenLyrics() {
  await harness.page.reload();
  await harness.page.waitForFunction(() => window.__surfaces?.player !== null);
}

describe('lyrics kept on the device', () => {
  it('shows a file its own lyrics without asking LRCLIB, and "LRC-Datei laden" replaces them', async () => {
    await routeLrclib({ Eigenes: [lyricsRecord('Eigenes', '[00:01.00]Vom Dienst')] });
    const own = { ...localTrack('own1'), title: 'Eigenes' };
    await seedAudioRecord({ track: own, lyrics: '[ar:Band]\r[00:01.00]Erste eigene\r[00:03.00]Zweite eigene' });
    await playList(harness.page, [own], 0);
    await harness.page.locator('footer.desktop-player').getByRole('button', { name: 'Songtext' }).click();
    await expect.poll(() => panel().locator('.lyric-line').allInnerTexts(), { timeout: 10_000 }).toEqual(['Erste eigene', 'Zweite eigene']);
    expect(await panel().locator('.sec-head > *').allTextContents()).toEqual(['Songtext', 'Eigene Datei']);

    // The button hands over to the panel's file input; the file goes in there directly: waiting
    // for the browser's file-chooser event after a key press timed out now and then.
    await panel().getByRole('button', { name: 'LRC-Datei laden' }).waitFor();
    await panel()
      .locator('input[type="file"][accept=".lrc"]')
      .setInputFiles({ name: 'Eigenes.lrc', mimeType: 'text/plain', buffer: Buffer.from('[00:00.50]Neu geladen\n') });
    await expect.poll(() => panel().locator('.lyric-line').allInnerTexts(), { timeout: 10_000 }).toEqual(['Neu geladen']);
    await reopenLyrics();
    await playList(harness.page, [own], 0);
    await harness.page.locator('footer.desktop-player').getByRole('button', { name: 'Songtext' }).click();
    await expect.poll(() => panel().locator('.lyric-line').allInnerTexts(), { timeout: 10_000 }).toEqual(['Neu geladen']);
    expect(searches).toEqual([]);
  });

  it('keeps what LRCLIB found and its nudge, and shows both when LRCLIB cannot be reached', async () => {
    await routeLrclib({ Offline: [lyricsRecord('Offline', '[00:01.00]Gefunden\n[00:02.00]Behalten')] });
    const video = { ...youtubeTrack('keep1'), title: 'Offline', artist: 'Artist' };
    await playList(harness.page, [video], 0);
    await harness.page.locator('footer.desktop-player').getByRole('button', { name: 'Songtext' }).click();
    await expect.poll(() => panel().locator('.lyric-line').allInnerTexts(), { timeout: 10_000 }).toEqual(['Gefunden', 'Behalten']);
    await panel().getByRole('button', { name: 'Songtext 0,5 s später' }).click();
    await panel().getByRole('button', { name: 'Songtext 0,5 s später' }).click();
    await panel().getByRole('button', { name: 'Songtext 0,5 s früher' }).click();
    expect(await panel().getByText(/^Versatz/).innerText()).toBe('Versatz +0,5 s');

    await reopenLyrics();
    await harness.page.unroute(`${LRCLIB_SEARCH_URL}**`);
    const refused: string[] = [];
    await harness.page.route(`${LRCLIB_SEARCH_URL}**`, (route) => {
      refused.push(route.request().url());
      return route.abort('internetdisconnected');
    });
    await playList(harness.page, [video], 0);
    await harness.page.locator('footer.desktop-player').getByRole('button', { name: 'Songtext' }).click();
    await expect.poll(() => panel().locator('.lyric-line').allInnerTexts(), { timeout: 10_000 }).toEqual(['Gefunden', 'Behalten']);
    expect(await panel().getByText(/^Versatz/).innerText()).toBe('Versatz +0,5 s');
    expect(refused).toEqual([]);
    expect(await panel().getByRole('status').count()).toBe(0);
  });
});
