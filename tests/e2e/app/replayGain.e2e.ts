// Even loudness end to end: files made by ffmpeg with gain tags of every
// kind the import reads (ID3 TXXX in MP3, Vorbis comments in FLAC and Ogg,
// R128_TRACK_GAIN in Opus) go through the real import; with "Lautstärke
// angleichen" on, each one's gain reaches the page's audio graph, a gain
// that would clip is held to its peak, and a file without tags stays as it is.
import path from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { quitFromTray } from './support/app';
import { waitUntil } from './support/desktop';
import { makeMedia, toneInput } from './support/media';
import { clickRow, importFiles, openFromRail, waitForPlayLabel } from './support/page';
import { startSoundServer, type SoundServer } from './support/pulseAudio';
import { appSessionPerFile } from './support/session';

interface GainCase {
  title: string;
  file: string;
  args: string[];
  /** The factor the audio graph must apply. */
  gain: number;
}

const tagged = (tags: Record<string, string>) => Object.entries(tags).flatMap(([name, value]) => ['-metadata', `${name}=${value}`]);

const CASES: GainCase[] = [
  // Played first: a file without tags is never routed through the graph.
  { title: 'Ohne Angaben', file: 'Die Testband - Ohne Angaben.wav', args: ['-c:a', 'pcm_s16le'], gain: 1 },
  {
    title: 'Leiser MP3',
    file: 'Die Testband - Leiser MP3.mp3',
    args: ['-c:a', 'libmp3lame', '-id3v2_version', '3', ...tagged({ REPLAYGAIN_TRACK_GAIN: '-6.00 dB', REPLAYGAIN_TRACK_PEAK: '0.5' })],
    gain: 10 ** (-6 / 20),
  },
  {
    // +6 dB would be 1.995; the peak of 0.8 allows only 1.25.
    title: 'Lauter FLAC',
    file: 'Die Testband - Lauter FLAC.flac',
    args: ['-c:a', 'flac', ...tagged({ REPLAYGAIN_TRACK_GAIN: '+6.00 dB', REPLAYGAIN_TRACK_PEAK: '0.8' })],
    gain: 1.25,
  },
  {
    title: 'Leiser Vorbis',
    file: 'Die Testband - Leiser Vorbis.ogg',
    args: ['-c:a', 'libvorbis', ...tagged({ REPLAYGAIN_TRACK_GAIN: '-3.00 dB' })],
    gain: 10 ** (-3 / 20),
  },
  {
    // Q7.8 steps towards -23 LUFS: -2560 is -10 dB, 5 dB below the ReplayGain reference.
    title: 'Leiser Opus',
    file: 'Die Testband - Leiser Opus.opus',
    args: ['-c:a', 'libopus', ...tagged({ R128_TRACK_GAIN: '-2560' })],
    gain: 10 ** (-5 / 20),
  },
];

/** Keeps every GainNode the page makes in window.__keloGains, so the test can read what the graph applies. */
const WATCH_GAINS = `
  window.__keloGains = [];
  const make = AudioContext.prototype.createGain;
  AudioContext.prototype.createGain = function () {
    const node = make.call(this);
    window.__keloGains.push(node);
    return node;
  };`;

const gains = (driver: WebDriver) => driver.executeScript<number[]>('return (window.__keloGains || []).map((node) => node.gain.value)');

describe('even loudness in the real window', () => {
  const session = appSessionPerFile();
  let sound: SoundServer;
  let files: string[];

  beforeAll(async () => {
    sound = await startSoundServer(session.desktop);
    const dir = session.desktop.makeTempDir('kelo-gain-media-');
    files = CASES.map((c) => makeMedia(path.join(dir, c.file), [...toneInput(120), '-ar', '48000', ...c.args]));
  }, 120_000);
  afterAll(async () => {
    await sound?.stop();
  });

  it('applies each file\'s gain, held to its peak, with "Lautstärke angleichen" on', async () => {
    const app = await session.start({ withDriver: true, env: sound.env });
    const driver = app.driver!;
    await driver.executeScript(WATCH_GAINS);

    await openFromRail(driver, 'Einstellungen');
    const box = await waitUntil('the setting', () =>
      driver.findElement(By.xpath('//label[contains(normalize-space(.), "Lautstärke angleichen")]/input[@type="checkbox"]')), 30_000);
    expect(await box.isSelected()).toBe(false);
    await box.click();
    await waitUntil('the setting on', async () => ((await box.isSelected()) ? true : undefined), 10_000);

    await importFiles(driver, files);
    for (const { title, gain } of CASES) {
      await clickRow(driver, title);
      await waitForPlayLabel(driver, 'Pause', 30_000, title);
      if (gain === 1) {
        expect(await gains(driver)).toEqual([]);
        continue;
      }
      // One element, routed once: the one gain node carries the current file's factor.
      const applied = await waitUntil(`the gain of "${title}"`, async () => {
        const values = await gains(driver);
        return values.length === 1 && Math.abs(values[0] - gain) < 1e-3 ? values[0] : undefined;
      }, 15_000).catch(async (error: Error) => {
        throw new Error(`${error.message}; gains ${JSON.stringify(await gains(driver))}`);
      });
      expect(applied).toBeCloseTo(gain, 3);
    }
    await quitFromTray(app);
  });
});
