// Imported files of every accepted format play in the real window, through a
// private sound server: from a fresh home folder whose media registry the
// webview has yet to build (the first click must play), and one file of each
// format and container, of the sizes real files have (each a few MB: the
// webview's pipeline misplayed object URLs of files past about 2 MB), videos
// at 640 x 360 with a decoded picture. A file that cannot be decoded shows
// the error line with playback paused.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { RunningApp } from './support/app';
import { waitUntil } from './support/desktop';
import { openDownloads } from './support/page';
import { startSoundServer, type SoundServer } from './support/pulseAudio';
import { appSessionPerFile } from './support/session';

const MEDIA_FORMAT_FAILED = 'Das Medienformat konnte auf diesem Gerät nicht abgespielt werden.';
/** A first media load builds the webview's media registry, which takes long on a busy machine. */
const FIRST_PLAY_MS = 180_000;
const PLAY_MS = 60_000;

const TONE = ['-f', 'lavfi', '-i', 'sine=f=440:d=4'];
/** Noise compresses badly, so every format's file comes to a few MB. */
const SOUND = ['-f', 'lavfi', '-i', 'anoisesrc=d=60:a=0.3'];
const PICTURE = ['-f', 'lavfi', '-i', 'testsrc2=size=640x360:rate=30:d=40'];
/** Played this far and no further: a file that jumps to its end fails. */
const PLAYED_SECONDS = { atLeast: 1.5, below: 30 };

/** Title shown for the file (from its name), the file name, and how ffmpeg makes it. */
const FORMATS: { title: string; file: string; args: string[]; video?: boolean }[] = [
  { title: 'MP3', file: 'Formatprobe - MP3.mp3', args: [...SOUND, '-c:a', 'libmp3lame', '-b:a', '320k'] },
  { title: 'M4A', file: 'Formatprobe - M4A.m4a', args: [...SOUND, '-c:a', 'aac', '-b:a', '320k'] },
  { title: 'AAC', file: 'Formatprobe - AAC.aac', args: [...SOUND, '-c:a', 'aac', '-b:a', '320k', '-f', 'adts'] },
  { title: 'FLAC', file: 'Formatprobe - FLAC.flac', args: [...SOUND, '-c:a', 'flac'] },
  { title: 'OGG', file: 'Formatprobe - OGG.ogg', args: [...SOUND, '-c:a', 'libvorbis', '-q:a', '10'] },
  { title: 'OPUS', file: 'Formatprobe - OPUS.opus', args: [...SOUND, '-ac', '2', '-c:a', 'libopus', '-b:a', '510k'] },
  { title: 'WAV', file: 'Formatprobe - WAV.wav', args: [...SOUND, '-c:a', 'pcm_s16le'] },
  {
    title: 'MP4',
    file: 'Formatprobe - MP4.mp4',
    args: [...PICTURE, ...SOUND, '-c:v', 'libx264', '-preset', 'veryfast', '-b:v', '1M', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest'],
    video: true,
  },
  {
    title: 'WEBM',
    file: 'Formatprobe - WEBM.webm',
    args: [...PICTURE, ...SOUND, '-c:v', 'libvpx-vp9', '-deadline', 'realtime', '-cpu-used', '8', '-b:v', '1M', '-c:a', 'libopus', '-shortest'],
    video: true,
  },
];

function ffmpeg(args: string[]): void {
  execFileSync('ffmpeg', ['-v', 'error', '-y', ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
}

const session = appSessionPerFile();
let sound: SoundServer;
let mediaDir: string;

beforeAll(async () => {
  sound = await startSoundServer(session.desktop);
  mediaDir = session.desktop.makeTempDir('kelo-formats-');
  for (const format of FORMATS) ffmpeg([...format.args, path.join(mediaDir, format.file)]);
  const cover = path.join(mediaDir, 'cover.png');
  ffmpeg(['-f', 'lavfi', '-i', 'color=orange:s=64x64', '-frames:v', '1', cover]);
  ffmpeg([
    ...TONE, '-i', cover, '-map', '0', '-map', '1', '-c:v', 'copy', '-disposition:v', 'attached_pic',
    '-c:a', 'libmp3lame', '-id3v2_version', '3', '-metadata', 'title=Erster Klick', '-metadata', 'artist=Die Testband',
    path.join(mediaDir, 'erster-klick.mp3'),
  ]);
  // Bytes no decoder takes, under a name the import accepts.
  writeFileSync(path.join(mediaDir, 'Formatprobe - Kaputt.mp3'), Buffer.alloc(64 * 1024, 0x5a));
}, 300_000);
afterAll(async () => {
  await sound?.stop();
});

const script = <T>(driver: WebDriver, body: string, ...args: unknown[]) => driver.executeScript<T>(body, ...args);

/** The player as the page shows it, and the engine's media element. */
interface Shown {
  playing: boolean;
  title: string | null;
  error: string | null;
  playLabel: string | null;
  positionSeconds: number;
  ended: boolean;
  videoWidth: number;
}

const shown = (driver: WebDriver) =>
  script<Shown>(
    driver,
    `const media = window.__keloLastAudio;
     return {
       playing: !!document.querySelector('.app.is-playing'),
       title: document.querySelector('.desktop-track .title')?.textContent ?? null,
       error: document.querySelector('.queue-panel .err')?.textContent ?? null,
       playLabel: document.querySelector('.desktop-play')?.getAttribute('aria-label') ?? null,
       positionSeconds: media ? media.currentTime : 0,
       ended: !!media && media.ended,
       videoWidth: media && media.videoWidth ? media.videoWidth : 0,
     };`,
  );

/** The engine's audio element is never put into the page; keep a handle on the one asked to play. */
async function watchAudioElements(driver: WebDriver): Promise<void> {
  await script(
    driver,
    `if (!window.__keloAudioWatch) {
       window.__keloAudioWatch = true;
       const play = HTMLMediaElement.prototype.play;
       HTMLMediaElement.prototype.play = function () {
         window.__keloLastAudio = this;
         return play.call(this);
       };
     }`,
  );
}

async function importFiles(app: RunningApp, files: string[]): Promise<WebDriver> {
  const driver = app.driver!;
  await openDownloads(driver);
  await watchAudioElements(driver);
  await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(files.join('\n'));
  await waitUntil(
    'the import',
    async () => {
      const status = await script<string | null>(driver, 'return document.querySelector(".import-panel [role=status]")?.textContent ?? null');
      return status?.endsWith('importiert.') ? status : undefined;
    },
    120_000,
  );
  return driver;
}

async function clickRow(driver: WebDriver, title: string): Promise<void> {
  const row = await waitUntil(
    `the row "${title}"`,
    () => driver.findElement(By.xpath(`//main//*[contains(@class,"track-list")]//*[contains(@class,"title") and text()="${title}"]`)),
    15_000,
  );
  await row.click();
}

async function waitForSound(driver: WebDriver, title: string, timeoutMs: number, video = false, atLeastSeconds = 0.3): Promise<Shown> {
  return waitUntil(
    `"${title}" playing`,
    async () => {
      const now = await shown(driver);
      if (now.error) throw new Error(`"${title}" shows the error "${now.error}"`);
      if (now.title === title && (now.ended || now.positionSeconds >= PLAYED_SECONDS.below)) {
        throw new Error(`"${title}" jumped to ${now.positionSeconds} s${now.ended ? ', its end' : ''}`);
      }
      const sounding = now.title === title && now.playing && now.playLabel === 'Pause' && now.positionSeconds >= atLeastSeconds;
      return sounding && (!video || now.videoWidth > 0) ? now : undefined;
    },
    timeoutMs,
  );
}

describe('imported files in the real window', () => {
  it('plays an MP3 on the first click in a fresh home folder, before the webview has a media registry', async () => {
    const registryDir = session.desktop.makeTempDir('kelo-gst-registry-');
    const app = await session.start({
      withDriver: true,
      env: { ...sound.env, GST_REGISTRY: path.join(registryDir, 'registry.bin') },
    });
    const driver = await importFiles(app, [path.join(mediaDir, 'erster-klick.mp3')]);
    await clickRow(driver, 'Erster Klick');
    await waitForSound(driver, 'Erster Klick', FIRST_PLAY_MS);
  });

  it('plays one file of each accepted format and container, of a real size, videos with their picture', async () => {
    const app = await session.start({ withDriver: true, env: sound.env });
    const driver = await importFiles(
      app,
      FORMATS.map((format) => path.join(mediaDir, format.file)),
    );
    const failures: string[] = [];
    for (const format of FORMATS) {
      await clickRow(driver, format.title);
      try {
        await waitForSound(driver, format.title, format === FORMATS[0] ? FIRST_PLAY_MS : PLAY_MS, format.video, PLAYED_SECONDS.atLeast);
      } catch (error) {
        failures.push(`${format.file}: ${(error as Error).message}`);
      }
      // A video opens the now-playing sheet over the list; close it for the next row.
      if (await script<boolean>(driver, 'return !!document.querySelector(".dock.player-open")')) {
        await driver.actions().sendKeys(Key.ESCAPE).perform();
        await waitUntil('the sheet closed', async () => ((await script<boolean>(driver, 'return !document.querySelector(".dock.player-open")')) ? true : undefined), 15_000);
      }
    }
    expect(failures).toEqual([]);
  }, 300_000);

  it('shows the error line with playback paused for a file no decoder takes', async () => {
    const app = await session.start({ withDriver: true, env: sound.env });
    const driver = await importFiles(app, [path.join(mediaDir, 'Formatprobe - Kaputt.mp3')]);
    await clickRow(driver, 'Kaputt');
    const failed = await waitUntil(
      'the error line',
      async () => {
        const now = await shown(driver);
        return now.error ? now : undefined;
      },
      FIRST_PLAY_MS,
    );
    expect(failed).toMatchObject({ error: MEDIA_FORMAT_FAILED, playing: false, playLabel: 'Abspielen' });
  });
});
