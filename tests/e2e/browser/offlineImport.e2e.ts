// The offline store in headless Chromium on the built UI: real files made by
// ffmpeg go through the downloads page's chooser into IndexedDB, with their
// tags, covers and identities; the status line, the shell notification and
// the listed tracks follow; a stored file plays; a full store stops the batch.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { StoredAudio } from '../../../ui/state/localAudioStoreIdb';
import type { Track } from '../../../ui/state/track';
import { installFakeShell, launchBrowser, screenshot, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { makeOfflineMedia, type OfflineMedia } from '../support/offlineMedia';
import { seedStoredTracks } from './storedTracks';
import { gotoLivePage } from '../support/livePage';

let server: PreviewServer;
let browser: BrowserSession;
let media: OfflineMedia;
let mediaDir: string;
const notified: unknown[] = [];
const wasmRequests: string[] = [];

beforeAll(async () => {
  mediaDir = mkdtempSync(path.join(tmpdir(), 'kelo-offline-media-'));
  media = makeOfflineMedia(mediaDir);
  server = await startPreviewServer();
  browser = await launchBrowser(server.origin);
  await installFakeShell(browser.context, (command, args) => {
    if (command === 'notify_import') notified.push(args);
    return null;
  });
  browser.context.on('request', (request) => {
    if (request.url().endsWith('.wasm')) wasmRequests.push(request.url());
  });
}, 180_000);
afterAll(async () => {
  await browser?.close();
  await server?.stop();
  if (mediaDir) rmSync(mediaDir, { recursive: true, force: true });
});

/** A file as the chooser hands it over: its name, bytes and the media type the platform reports. */
const chosen = (name: string, source: string, mimeType = '') => ({ name, mimeType, buffer: media.bytes(source) });
const lyricsFile = (name: string, text: string) => ({ name, mimeType: '', buffer: Buffer.from(text, 'utf8') });

async function openDownloads(): Promise<Page> {
  const page = await browser.context.newPage();
  await gotoLivePage(page, server.origin + '/');
  await page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name: 'Downloads' }).click();
  await page.getByRole('heading', { name: 'Musikdateien importieren' }).waitFor();
  return page;
}

const chooser = (page: Page) => page.getByLabel('Musikdateien auswählen');
const status = (page: Page) => page.locator('.import-panel [role="status"]');

async function importAndWait(page: Page, files: ReturnType<typeof chosen>[], text: string): Promise<void> {
  await chooser(page).setInputFiles(files);
  await expect.poll(() => status(page).textContent(), { timeout: 30_000 }).toBe(text);
}

/** Every record of the store, read straight from IndexedDB. */
function storedRecords(page: Page): Promise<{ track: Track; fileName: string; fileSize: number; lyrics?: string; replayGain?: StoredAudio['replayGain'] }[]> {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('kelo-library');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const read = db.transaction('audio', 'readonly').objectStore('audio').getAll();
          read.onsuccess = () => {
            db.close();
            resolve(
              read.result.map((r: StoredAudio & { file: File }) => ({
                track: r.track,
                fileName: r.file.name,
                fileSize: r.file.size,
                ...(r.lyrics === undefined ? {} : { lyrics: r.lyrics }),
                ...(r.replayGain === undefined ? {} : { replayGain: r.replayGain }),
              })),
            );
          };
          read.onerror = () => reject(read.error);
        };
      }),
  );
}

/** The cover's size and the colours at its left edge, centre and right edge. */
function coverProbe(page: Page, dataUrl: string): Promise<{ width: number; height: number; colours: number[][] }> {
  return page.evaluate(async (url) => {
    const image = await createImageBitmap(await (await fetch(url)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d')!;
    context.drawImage(image, 0, 0);
    const at = (x: number) => [...context.getImageData(x, image.height / 2, 1, 1).data.slice(0, 3)];
    return { width: image.width, height: image.height, colours: [at(2), at(image.width / 2), at(image.width - 3)] };
  }, dataUrl);
}

const listedTitles = (page: Page) => page.locator('main.content .track-list .row .title').allTextContents();

describe('importing files on the downloads page', () => {
  it('stores every supported kind with its tags, cover, identity and video flag, and skips the rest', async () => {
    const page = await openDownloads();
    expect(await status(page).isHidden()).toBe(true);
    expect(wasmRequests).toEqual([]);

    await importAndWait(
      page,
      [
        chosen('Falscher Name.mp3', 'tagged.mp3', 'audio/mpeg'),
        chosen('clear.mp3', 'clear.mp3', 'audio/mpeg'),
        chosen('cover.m4a', 'cover.m4a', 'audio/mp4'),
        chosen('picture.flac', 'picture.flac', 'audio/flac'),
        chosen('voice.opus', 'voice.opus', 'audio/ogg'),
        chosen('Wellen.wav', 'plain.wav', 'audio/wav'),
        chosen('clip.mp4', 'clip.mp4', 'video/mp4'),
        chosen('notes.txt', 'notes.txt', 'text/plain'),
        chosen('leer.mp3', 'empty.mp3', 'audio/mpeg'),
        chosen('A - B - C.mp3', 'untagged.mp3', 'audio/mpeg'),
        chosen('S.FLAC', 'untagged.flac'),
        chosen('Gif Datei.mp3', 'gifcover.mp3', 'audio/mpeg'),
        chosen('Name Artist - Name Title.mp3', 'emptytitle.mp3', 'audio/mpeg'),
        chosen('cover.opus', 'cover.opus', 'audio/ogg'),
        chosen('Kaputt - Tag.mp3', 'broken.mp3', 'audio/mpeg'),
        chosen('gain.mp3', 'gain.mp3', 'audio/mpeg'),
        chosen('gain.flac', 'gain.flac', 'audio/flac'),
        lyricsFile('Wellen.lrc', '[00:00.50]Wellen über dem Meer\n'),
        lyricsFile('Niemand.lrc', '[00:01.00]ohne Partner\n'),
      ],
      '15 Datei(en) importiert.',
    );
    expect(notified).toEqual([{ count: 15 }]);
    // Set up on the first import (again in each fresh worker), never at start.
    expect(wasmRequests.length).toBeGreaterThan(0);
    expect(await chooser(page).inputValue()).toBe('');

    const records = await storedRecords(page);
    const byName = new Map(records.map((r) => [r.fileName, r.track]));
    const expected: [string, string, Partial<Track>, 'cover' | 'fallback'][] = [
      ['Falscher Name.mp3', 'tagged.mp3', { title: 'Sonnenlied', artist: 'Die Testband', album: 'Probealbum', video: false }, 'cover'],
      ['clear.mp3', 'clear.mp3', { title: 'Durchsichtig', video: false }, 'cover'],
      ['cover.m4a', 'cover.m4a', { title: 'M4A Titel', artist: 'M4A Band', video: false }, 'cover'],
      ['picture.flac', 'picture.flac', { title: 'FLAC Titel', artist: 'FLAC Band', video: false }, 'cover'],
      // TagLib reads no picture from Opus files; this one has none anyway.
      ['voice.opus', 'voice.opus', { title: 'Opus Titel', artist: 'Opus Band', video: false }, 'fallback'],
      ['Wellen.wav', 'plain.wav', { title: 'Wellen', artist: 'Lokale Datei', video: false }, 'fallback'],
      ['clip.mp4', 'clip.mp4', { title: 'clip', artist: 'Lokale Datei', video: true }, 'fallback'],
      ['A - B - C.mp3', 'untagged.mp3', { title: 'B - C', artist: 'A', video: false }, 'fallback'],
      ['S.FLAC', 'untagged.flac', { title: 'S', artist: 'Lokale Datei', video: false }, 'fallback'],
      ['Gif Datei.mp3', 'gifcover.mp3', { title: 'Gif Titel', artist: 'Lokale Datei' }, 'fallback'],
      ['Name Artist - Name Title.mp3', 'emptytitle.mp3', { title: 'Name Title', artist: 'Tag Artist' }, 'fallback'],
      // Opus carries its cover as a picture comment, which TagLib does not hand out.
      ['cover.opus', 'cover.opus', { title: 'Opus Cover', video: false }, 'cover'],
      // The tag claims more than the file holds: the file is stored with the values from its name.
      ['Kaputt - Tag.mp3', 'broken.mp3', { title: 'Tag', artist: 'Kaputt' }, 'fallback'],
      ['gain.mp3', 'gain.mp3', { title: 'Leiser' }, 'fallback'],
      ['gain.flac', 'gain.flac', { title: 'Lauter als jeder andere Titel' }, 'fallback'],
    ];
    expect([...byName.keys()].sort()).toEqual(expected.map(([name]) => name).sort());
    for (const [name, source, fields, cover] of expected) {
      const track = byName.get(name)!;
      expect(track, name).toMatchObject({ ...fields, id: media.idOf(source), source: 'local' });
      if (cover === 'fallback') expect(track.thumb, name).toBe('/favicon.svg');
      else expect(track.thumb, name).toMatch(/^data:image\/jpeg;base64,/);
      if (!('album' in fields)) expect(track.album, name).toBeUndefined();
    }
    expect(records.find((r) => r.fileName === 'clip.mp4')!.fileSize).toBe(media.bytes('clip.mp4').length);
    expect(records.filter((r) => r.lyrics !== undefined).map((r) => [r.fileName, r.lyrics])).toEqual([['Wellen.wav', '[00:00.50]Wellen über dem Meer\n']]);
    expect(Object.fromEntries(records.filter((r) => r.replayGain).map((r) => [r.fileName, r.replayGain]))).toEqual({
      'cover.opus': { trackGainDb: 0.5 },
      'gain.mp3': { trackGainDb: -6.5, trackPeak: 0.912 },
      'gain.flac': { trackGainDb: 2.25 },
    });
    const opusCover = await coverProbe(page, byName.get('cover.opus')!.thumb);
    expect({ width: opusCover.width, height: opusCover.height }).toEqual({ width: 256, height: 256 });
    for (const [r, g, b] of opusCover.colours) expect(r > 200 && g > 200 && b < 60, `${[r, g, b]}`).toBe(true);

    // Only the green middle square of the 300 × 200 cover remains, at 256 × 256.
    const probe = await coverProbe(page, byName.get('Falscher Name.mp3')!.thumb);
    expect({ width: probe.width, height: probe.height }).toEqual({ width: 256, height: 256 });
    for (const [r, g, b] of probe.colours) expect(r < 40 && g > 200 && b < 40, `${[r, g, b]}`).toBe(true);

    // A transparent cover made right after the green one comes out black, as on a canvas of its own.
    const clear = await coverProbe(page, byName.get('clear.mp3')!.thumb);
    for (const [r, g, b] of clear.colours) expect(r < 30 && g < 30 && b < 30, `${[r, g, b]}`).toBe(true);

    // The list follows the store's key order.
    const inKeyOrder = [...records].sort((a, b) => (a.track.id < b.track.id ? -1 : 1)).map((r) => r.track.title);
    await expect.poll(() => listedTitles(page)).toEqual(inKeyOrder);
    await screenshot(page, 'offline-downloads-wide');

    // A stored file plays through the player and enters the history once it sounds.
    await page.locator('main.content .track-list .row', { hasText: 'Sonnenlied' }).click();
    const recentHead = () => page.evaluate(() => (JSON.parse(localStorage.getItem('recent') ?? '[]') as Track[])[0]?.id);
    await expect.poll(recentHead, { timeout: 15_000 }).toBe(media.idOf('tagged.mp3'));
    await expect.poll(() => page.locator('.desktop-player .desktop-track .title').textContent()).toBe('Sonnenlied');

    // The video file plays too, in a video element.
    await page.locator('main.content .track-list .row', { hasText: 'clip' }).click();
    await expect.poll(recentHead, { timeout: 15_000 }).toBe(media.idOf('clip.mp4'));
    expect(await page.evaluate(() => document.querySelectorAll('video.local-video-stage').length)).toBe(1);
    await page.close();
  });

  it('keeps one record for equal bytes under two names, with the later name, and counts both', async () => {
    const page = await openDownloads();
    const before = notified.length;
    await importAndWait(page, [chosen('Erste.wav', 'other.wav'), chosen('Zweite.wav', 'other.wav')], '2 Datei(en) importiert.');
    expect(notified.slice(before)).toEqual([{ count: 2 }]);
    const records = (await storedRecords(page)).filter((r) => r.track.id === media.idOf('other.wav'));
    expect(records.map((r) => [r.fileName, r.track.title])).toEqual([['Zweite.wav', 'Zweite']]);

    // Choosing the very same files again is a new import.
    await chooser(page).setInputFiles([chosen('Zweite.wav', 'other.wav')]);
    await expect.poll(() => notified.slice(before), { timeout: 30_000 }).toEqual([{ count: 2 }, { count: 1 }]);
    await page.close();
  });

  it('reports a batch without a supported file and asks for no notification', async () => {
    const page = await openDownloads();
    const before = notified.length;
    await importAndWait(page, [chosen('notes.txt', 'notes.txt', 'text/plain'), chosen('leer.flac', 'empty.mp3')], 'Keine unterstützten Audiodateien gefunden.');
    expect(notified.length).toBe(before);
    await page.close();
  });
});

describe('a long list of imported tracks', () => {
  it('renders only the rows in view, reaches the end by scrolling, and plays the row clicked', async () => {
    const session = await launchBrowser(server.origin);
    try {
      const page = await session.context.newPage();
      await page.goto(server.origin + '/favicon.svg');
      const titles = Array.from({ length: 1_000 }, (_, i) => `Stück ${i}`);
      await seedStoredTracks(page, titles, 20);
      await gotoLivePage(page, server.origin + '/');
      await page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name: 'Downloads' }).click();
      const rows = page.locator('main.content .track-list .row');
      await expect.poll(() => rows.count(), { timeout: 20_000 }).toBeGreaterThan(0);
      expect(await rows.count()).toBeLessThan(100);

      await page.locator('main.content').evaluate((content) => content.scrollTo(0, content.scrollHeight));
      await expect.poll(() => rows.last().locator('.title').textContent()).toBe('Stück 999');
      await page.locator('main.content').evaluate((content) => content.scrollTo(0, content.scrollHeight / 2));
      // The rendered stretch follows the scrolling on the next frame.
      await expect.poll(async () => Number((await rows.first().locator('.title').textContent())!.split(' ')[1])).toBeLessThan(600);
      const row = rows.nth(5);
      const title = (await row.locator('.title').textContent())!;
      await row.click();
      await expect.poll(() => page.locator('.desktop-player .desktop-track .title').textContent(), { timeout: 10_000 }).toBe(title);
      await page.getByRole('button', { name: 'Nächster Titel' }).click();
      await expect.poll(() => page.locator('.desktop-player .desktop-track .title').textContent(), { timeout: 10_000 }).toBe(`Stück ${Number(title.split(' ')[1]) + 1}`);
    } finally {
      await session.close();
    }
  });
});

describe('a full store', () => {
  it('keeps the first file, stops at the second with the storage message, and stays usable', async () => {
    const session = await launchBrowser(server.origin);
    try {
      const calls: unknown[] = [];
      await installFakeShell(session.context, (command, args) => {
        if (command === 'notify_import') calls.push(args);
        return null;
      });
      const page = await session.context.newPage();
      await gotoLivePage(page, server.origin + '/');
      // A quota that the first small file fits and the second, larger one does not.
      const cdp = await session.context.newCDPSession(page);
      await cdp.send('Storage.overrideQuotaForOrigin', { origin: server.origin, quotaSize: 60_000 });
      await page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name: 'Downloads' }).click();
      await page.getByLabel('Musikdateien auswählen').setInputFiles([chosen('Klein.mp3', 'untagged.mp3'), chosen('Gross.wav', 'plain.wav')]);
      await expect.poll(() => page.locator('.import-panel [role="status"]').textContent(), { timeout: 30_000 }).toBe(
        'Import unterbrochen. Prüfe den verfügbaren Speicherplatz.',
      );
      expect(calls).toEqual([]);
      expect((await storedRecords(page)).map((r) => r.track.title)).toEqual(['Klein']);
      expect(await page.locator('main.content .track-list .row .title').allTextContents()).toEqual(['Klein']);

      // Still usable: the stored file plays, and other pages open.
      await page.locator('main.content .track-list .row', { hasText: 'Klein' }).click();
      await expect.poll(() => page.locator('.desktop-player .desktop-track .title').textContent()).toBe('Klein');
      await page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name: 'Startseite' }).click();
      await page.getByRole('heading', { name: 'Entdecken' }).waitFor();
    } finally {
      await session.close();
    }
  });
});
