// The desktop's media controls on the real program: under a private session
// bus, `playerctl` (as the desktop's media keys and player widget do) sees
// one MPRIS player named for the program, and drives the page's player — the
// fake YouTube IFrame API stands in for YouTube's script.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';

import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import type { Track } from '../../../ui/state/track';
import { launchApp, type RunningApp } from './support/app';
import { fakesDir, startDesktop, waitUntil, type Desktop } from './support/desktop';
import { openDownloads, recordEvents, recordedEvents, storeInPage } from './support/page';
import { requestClose, windowState } from './support/x11';

const QUEUE: Track[] = ['Erster Titel', 'Zweiter Titel'].map((title, i) => {
  const id = `mprisTest0${i}`.padEnd(11, 'x');
  return { id, title, artist: 'Testband', thumb: `https://i.ytimg.com/vi/${id}/hqdefault.jpg` };
});
const FAKE_YOUTUBE_API = readFileSync(path.join(fakesDir, 'youtubeIframeApi.js'), 'utf8');

let desktop: Desktop;
let app: RunningApp;
let driver: WebDriver;
let player: string;

const playerctl = async (...args: string[]) => (await desktop.exec('playerctl', ['-p', player, ...args])).trim();

async function waitFor(what: string, probe: () => Promise<boolean>): Promise<void> {
  await waitUntil(what, async () => ((await probe().catch(() => false)) ? true : undefined), 15_000);
}

const statusIs = (status: string) => waitFor(`status ${status}`, async () => (await playerctl('status')) === status);
const mapStateIs = (mapState: string) =>
  waitFor(`window ${mapState}`, async () => (await windowState(desktop, (await app.mainWindow()).id)).mapState === mapState);
const fakeCalls = (name: string) =>
  driver.executeScript<number>('return window.__fakeYT ? window.__fakeYT.callsNamed(arguments[0]).length : 0', name);

async function closeToTray(): Promise<void> {
  await requestClose(desktop, (await app.mainWindow()).id);
  await mapStateIs('IsUnMapped');
}

/** The favourites page with our queue, its first row clicked; YouTube's script is the fake. */
async function startQueue(): Promise<void> {
  const rendered = () =>
    waitUntil('the page to render', async () => ((await driver.executeScript<number>('return document.body.innerText.trim().length')) > 0 ? true : undefined), 30_000);
  await rendered();
  await storeInPage(driver, 'favs', QUEUE);
  await driver.navigate().refresh();
  await rendered();
  await driver.executeScript(`window.__fakeYTConfig = { durationSeconds: 200 };\n${FAKE_YOUTUBE_API}`);
  const favourites = await waitUntil(
    'the rail entry for favourites',
    () => driver.findElement(By.xpath('//aside[@aria-label="Hauptnavigation"]//button[.//span[text()="Lieblingssongs"]]')),
    15_000,
  );
  await favourites.click();
  const firstRow = await waitUntil(
    'the first favourite',
    () => driver.findElement(By.xpath(`//main[contains(@class,"content")]//*[contains(@class,"row")]//*[contains(@class,"title") and text()="${QUEUE[0].title}"]`)),
    15_000,
  );
  await firstRow.click();
}

beforeAll(async () => {
  desktop = await startDesktop();
  app = await launchApp(desktop, { withDriver: true });
  driver = app.driver!;
  await startQueue();
  player = `kelodeved.instance${app.pid}`;
  await waitFor('the title on the bus', async () => (await playerctl('metadata', 'title')) === QUEUE[0].title);
});

afterAll(async () => {
  await app?.stop();
  await desktop?.stop();
});

describe('media controls over MPRIS', () => {
  it('shows exactly one player for the program, with its identity and the current track', async () => {
    await statusIs('Playing');
    const players = (await desktop.exec('playerctl', ['-l'])).split('\n').filter(Boolean);
    expect(players).toEqual([player]);
    expect(await playerctl('metadata', '--format', '{{artist}}|{{album}}|{{mpris:artUrl}}|{{mpris:length}}')).toBe(
      `Testband||${QUEUE[0].thumb}|200000000`,
    );
    const identity = await desktop.exec('dbus-send', [
      '--session', '--print-reply', `--dest=org.mpris.MediaPlayer2.${player}`, '/org/mpris/MediaPlayer2',
      'org.freedesktop.DBus.Properties.Get', 'string:org.mpris.MediaPlayer2', 'string:Identity',
    ]);
    expect(identity).toContain('variant       string "KELO DEVED"');
  });

  it('stays the only player while the page plays a media element of its own', async () => {
    // WebKit would export a player of its own for this element.
    const outcome = await driver.executeAsyncScript<string>(`
      const done = arguments[0];
      const rate = 8000, samples = rate * 2, wav = new DataView(new ArrayBuffer(44 + samples * 2));
      const text = (at, value) => [...value].forEach((c, i) => wav.setUint8(at + i, c.charCodeAt(0)));
      text(0, 'RIFF'); wav.setUint32(4, 36 + samples * 2, true); text(8, 'WAVEfmt ');
      wav.setUint32(16, 16, true); wav.setUint16(20, 1, true); wav.setUint16(22, 1, true);
      wav.setUint32(24, rate, true); wav.setUint32(28, rate * 2, true); wav.setUint16(32, 2, true);
      wav.setUint16(34, 16, true); text(36, 'data'); wav.setUint32(40, samples * 2, true);
      for (let i = 0; i < samples; i++) wav.setInt16(44 + i * 2, Math.sin(i / 10) * 3000, true);
      const audio = (window.__ownMedia = new Audio(URL.createObjectURL(new Blob([wav.buffer], { type: 'audio/wav' }))));
      audio.loop = true;
      if (typeof MediaMetadata === 'function') navigator.mediaSession.metadata = new MediaMetadata({ title: 'Eigenes Medium' });
      audio.play().then(() => done('playing'), (error) => done(String(error)));`);
    expect(outcome).toBe('playing');
    await new Promise((resolve) => setTimeout(resolve, 2000));
    expect((await desktop.exec('playerctl', ['-l'])).split('\n').filter(Boolean)).toEqual([player]);
    await driver.executeScript('window.__ownMedia.pause()');
  });

  it('play-pause pauses and resumes the page\'s player', async () => {
    await statusIs('Playing');
    const pausesBefore = await fakeCalls('pauseVideo');
    await playerctl('play-pause');
    await statusIs('Paused');
    expect(await fakeCalls('pauseVideo')).toBe(pausesBefore + 1);
    await playerctl('play-pause');
    await statusIs('Playing');
  });

  it('next moves the queue on, and the desktop shows the new title', async () => {
    await playerctl('next');
    await waitFor('the second title', async () => (await playerctl('metadata', 'title')) === QUEUE[1].title);
    await statusIs('Playing');
    const shown = await driver.executeScript<string | null>('return document.querySelector(".desktop-track .title")?.textContent ?? null');
    expect(shown).toBe(QUEUE[1].title);
  });

  it('play for a YouTube track while the window is in the tray shows the window first, then plays', async () => {
    await statusIs('Playing');
    await closeToTray();
    await statusIs('Paused'); // the embedded player never plays in a hidden page
    await playerctl('play');
    await mapStateIs('IsViewable');
    await statusIs('Playing');
  });

  it('Raise brings a hidden window back like "KELO DEVED öffnen"', async () => {
    await recordEvents(driver, 'kelo-check-updates');
    await closeToTray();
    await desktop.exec('dbus-send', [
      '--session', '--print-reply', `--dest=org.mpris.MediaPlayer2.${player}`, '/org/mpris/MediaPlayer2', 'org.mpris.MediaPlayer2.Raise',
    ]);
    await mapStateIs('IsViewable');
    await waitFor('one update check', async () => (await recordedEvents(driver, 'kelo-check-updates')).length === 1);
  });
});

describe('the cover of an imported track', () => {
  it('reaches the desktop as a file of the program\'s own, which goes when the next track has a cover of its own', async () => {
    const media = desktop.makeTempDir('kelo-cover-media-');
    const cover = path.join(media, 'cover.jpg');
    const file = path.join(media, 'Bildband - Mit Bild.flac');
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'color=orange:s=64x64', '-frames:v', '1', cover]);
    execFileSync('ffmpeg', [
      '-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=f=440:d=60', '-i', cover, '-map', '0', '-map', '1',
      '-c:v', 'copy', '-disposition:v', 'attached_pic', '-c:a', 'flac', '-metadata', 'title=Mit Bild', file,
    ]);
    await openDownloads(driver);
    await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(file);
    const row = await waitUntil(
      'the imported row',
      () => driver.findElement(By.xpath('//main[contains(@class,"content")]//*[contains(@class,"title") and text()="Mit Bild"]')),
      30_000,
    );
    await row.click();
    await waitFor('the imported title on the bus', async () => (await playerctl('metadata', 'title')) === 'Mit Bild');

    const artUrl = await playerctl('metadata', 'mpris:artUrl');
    expect(artUrl.startsWith(`file://${desktop.env.XDG_RUNTIME_DIR}/de.kelodeved.music/media-covers/`)).toBe(true);
    const coverFile = decodeURIComponent(new URL(artUrl).pathname);
    expect(path.basename(coverFile)).toMatch(/^[0-9a-f]{32}\.jpg$/);
    const bytes = readFileSync(coverFile);
    expect([...bytes.subarray(0, 3)]).toEqual([0xff, 0xd8, 0xff]);
    expect(statSync(coverFile).mode & 0o777).toBe(0o600);

    // A YouTube track brings its own address; the file goes.
    await (await driver.findElement(By.xpath('//aside[@aria-label="Hauptnavigation"]//button[.//span[text()="Lieblingssongs"]]'))).click();
    await (
      await waitUntil(
        'the first favourite',
        () => driver.findElement(By.xpath(`//main[contains(@class,"content")]//*[contains(@class,"row")]//*[contains(@class,"title") and text()="${QUEUE[0].title}"]`)),
        15_000,
      )
    ).click();
    await waitFor('the YouTube cover on the bus', async () => (await playerctl('metadata', 'mpris:artUrl')) === QUEUE[0].thumb);
    expect(existsSync(coverFile)).toBe(false);
  });
});
