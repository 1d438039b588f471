// The real program imports a batch of real files made by ffmpeg (an MP3 whose
// tag is broken, an Opus file with its cover in a picture comment, a lyrics
// file beside its audio file, and large files that keep the import busy),
// stores the right tracks and covers, and answers the user meanwhile.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Track } from '../../../ui/state/track';
import { makeOfflineMedia, type OfflineMedia } from '../support/offlineMedia';
import { launchApp, type RunningApp } from './support/app';
import { openDownloads } from './support/page';
import { startDesktop, waitUntil, type Desktop } from './support/desktop';

const LARGE_FILES = 12;

describe('a batch of real files in the real window', () => {
  let desktop: Desktop;
  let app: RunningApp | undefined;
  let media: OfflineMedia;
  let batch: string[];

  beforeAll(async () => {
    desktop = await startDesktop();
    const dir = desktop.makeTempDir('kelo-import-batch-');
    media = makeOfflineMedia(dir);
    const large = path.join(dir, 'large.wav');
    execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'sine=f=330:d=120', '-ac', '2', '-c:a', 'pcm_s16le', large]);
    const copies = Array.from({ length: LARGE_FILES }, (_, i) => {
      const copy = path.join(dir, `Gross ${i}.wav`);
      execFileSync('sh', ['-c', 'cat "$0" > "$2" && printf %s "$1" >> "$2"', large, String(i), copy]);
      return copy;
    });
    execFileSync('sh', ['-c', 'printf "[00:00.50]Wellen\\n" > "$0"', path.join(dir, 'plain.lrc')]);
    batch = [media.file('broken.mp3'), media.file('cover.opus'), media.file('tagged.mp3'), media.file('plain.wav'), path.join(dir, 'plain.lrc'), ...copies];
  }, 300_000);
  afterAll(async () => {
    await app?.stop();
    await desktop?.stop();
  });

  const statusText = (driver: WebDriver) => driver.executeScript<string | null>('return document.querySelector(".import-panel [role=status]")?.textContent ?? null');

  it('stores the right tracks and covers and answers input while it runs', async () => {
    app = await launchApp(desktop, { withDriver: true });
    const driver = app.driver!;
    await driver.manage().setTimeouts({ script: 60_000 });
    await openDownloads(driver);
    await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(batch.join('\n'));
    await waitUntil('the import to start', async () => ((await statusText(driver)) === 'Import läuft …' ? true : undefined), 60_000);

    // While the files are read, the page follows the user to another page and back.
    await driver.executeAsyncScript(
      `const done = arguments[0];
       [...document.querySelectorAll('aside button')].find((b) => b.textContent.trim() === 'Bibliothek').click();
       const check = () => ([...document.querySelectorAll('main h1')].some((h) => h.textContent === 'Bibliothek') ? done() : requestAnimationFrame(check));
       requestAnimationFrame(check);`,
    );
    await openDownloads(driver);
    const stillRunning = (await statusText(driver)) === 'Import läuft …';
    expect(stillRunning, 'the page answered while the import ran').toBe(true);

    const total = batch.length - 1;
    await waitUntil('the end of the import', async () => {
      const text = await statusText(driver);
      if (text === `${total} Datei(en) importiert.`) return true;
      if (text && text !== 'Import läuft …') throw new Error(`import ended with "${text}"`);
      return undefined;
    }, 600_000);

    const records = await driver.executeAsyncScript<{ track: Track; name: string; lyrics?: string }[]>(
      `const done = arguments[0];
       const open = indexedDB.open('kelo-library');
       open.onsuccess = () => {
         const read = open.result.transaction('audio').objectStore('audio').getAll();
         read.onsuccess = () => { open.result.close(); done(read.result.map((r) => ({ track: r.track, name: r.file.name, lyrics: r.lyrics }))); };
       };`,
    );
    const byName = new Map(records.map((r) => [r.name, r]));
    expect(records).toHaveLength(total);
    expect(byName.get('broken.mp3')?.track).toMatchObject({ id: media.idOf('broken.mp3'), title: 'broken', artist: 'Lokale Datei', thumb: '/favicon.svg' });
    expect(byName.get('cover.opus')?.track).toMatchObject({ id: media.idOf('cover.opus'), title: 'Opus Cover', thumb: expect.stringMatching(/^data:image\/jpeg;base64,/) });
    expect(byName.get('tagged.mp3')?.track).toMatchObject({ title: 'Sonnenlied', artist: 'Die Testband', thumb: expect.stringMatching(/^data:image\/jpeg;base64,/) });
    expect(byName.get('plain.wav')?.lyrics).toBe('[00:00.50]Wellen\n');

    // The Opus cover is the yellow square, drawn by the webview at 256 × 256.
    const probe = await driver.executeAsyncScript<{ width: number; height: number; rgb: number[] }>(
      `const [url, done] = arguments;
       const image = new Image();
       image.onload = () => {
         const canvas = document.createElement('canvas');
         canvas.width = image.width; canvas.height = image.height;
         const context = canvas.getContext('2d');
         context.drawImage(image, 0, 0);
         done({ width: image.width, height: image.height, rgb: [...context.getImageData(128, 128, 1, 1).data.slice(0, 3)] });
       };
       image.src = url;`,
      byName.get('cover.opus')!.track.thumb,
    );
    expect({ width: probe.width, height: probe.height }).toEqual({ width: 256, height: 256 });
    expect(probe.rgb[0] > 200 && probe.rgb[1] > 200 && probe.rgb[2] < 60, `${probe.rgb}`).toBe(true);
  });
});
