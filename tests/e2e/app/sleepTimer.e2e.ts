// The sleep timer in the real program, with minutes and fade shortened by the
// test build's page settings: at the end, the imported file fades to silence
// and pauses, the desktop's media controls show it paused, and the volume is
// the user's again for the next play; a cancelled timer stops nothing.
import path from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { quitFromTray } from './support/app';
import { waitUntil } from './support/desktop';
import { makeMedia, toneInput } from './support/media';
import { barView, clickRow, importFiles, waitForPlayLabel } from './support/page';
import { startSoundServer, type SoundServer } from './support/pulseAudio';
import { appSessionPerFile } from './support/session';

const TITLE = 'Schlaflied';
/** "15 Minuten" become 15 × 400 ms = 6 s, of which the last 3 s fade. */
const PAGE_SETTINGS = JSON.stringify({ sleepMinuteMs: 400, sleepFadeMs: 3000 });
const TIMER_SECONDS = 6;

/** Keeps every volume the page gives a media element in window.__keloVolumes, and the elements in window.__keloMedia. */
const WATCH_VOLUMES = `
  window.__keloVolumes = [];
  window.__keloMedia = new Set();
  const volume = Object.getOwnPropertyDescriptor(HTMLMediaElement.prototype, 'volume');
  Object.defineProperty(HTMLMediaElement.prototype, 'volume', {
    configurable: true,
    get() { return volume.get.call(this); },
    set(value) { window.__keloVolumes.push(value); window.__keloMedia.add(this); volume.set.call(this, value); },
  });`;

const volumesSince = (driver: WebDriver, from: number) => driver.executeScript<number[]>('return window.__keloVolumes.slice(arguments[0])', from);
const volumeCount = (driver: WebDriver) => driver.executeScript<number>('return window.__keloVolumes.length');
/** The state of the media elements the page played through, for a failure's message. */
const mediaStates = (driver: WebDriver) =>
  driver.executeScript<string>(`return JSON.stringify([...window.__keloMedia].map((media) => ({
    time: media.currentTime, paused: media.paused, ended: media.ended, readyState: media.readyState,
    networkState: media.networkState, error: media.error && media.error.code, volume: media.volume, duration: media.duration })))
    + ' bar: ' + document.querySelector('.desktop-player')?.innerText.replace(/\\s+/g, ' ')`);
const remainingShown = async (driver: WebDriver) => (await driver.findElements(By.css('.sleep-timer-bar .sleep-timer-left'))).length > 0;

async function chooseInBarTimer(driver: WebDriver, choice: string): Promise<void> {
  await driver.findElement(By.css('.sleep-timer-bar button.sleep-timer-button')).click();
  const option = await waitUntil(`"${choice}"`, () =>
    driver.findElement(By.xpath(`//*[contains(@class,"sleep-timer-bar")]//*[@role="group"]//button[text()="${choice}"]`)), 10_000);
  await option.click();
}

describe('the sleep timer in the real window', () => {
  const session = appSessionPerFile();
  let sound: SoundServer;
  let file: string;

  beforeAll(async () => {
    sound = await startSoundServer(session.desktop);
    // FLAC, not WAV: the webview's media framework now and then takes a long
    // sine-tone WAV for MPEG audio (a length of its bytes at 80 kbit/s, over at once).
    file = makeMedia(path.join(session.desktop.makeTempDir('kelo-sleep-media-'), `Die Testband - ${TITLE}.flac`), [
      ...toneInput(600), '-ar', '22050', '-c:a', 'flac',
    ]);
  }, 60_000);
  afterAll(async () => {
    await sound?.stop();
  });

  it('fades out and pauses, the desktop shows the pause; a cancelled timer lets it play on', async () => {
    const app = await session.start({ withDriver: true, env: { ...sound.env, KELO_TEST_PAGE_SETTINGS: PAGE_SETTINGS } });
    const driver = app.driver!;
    const status = async () => (await session.desktop.exec('playerctl', ['-p', `kelodeved.instance${app.pid}`, 'status'])).trim();
    await driver.executeScript(WATCH_VOLUMES);
    await importFiles(driver, [file]);
    await clickRow(driver, TITLE);
    await waitForPlayLabel(driver, 'Pause', 30_000, TITLE);
    await waitUntil('the desktop showing Playing', async () => ((await status().catch(() => '')) === 'Playing' ? true : undefined), 15_000);

    // Runs out: fades, pauses, and the volume is the user's again.
    const before = await volumeCount(driver);
    await chooseInBarTimer(driver, '15 Minuten');
    await waitUntil('the time left in the bar', async () => ((await remainingShown(driver)) ? true : undefined), 10_000);
    const paused = await waitForPlayLabel(driver, 'Abspielen', 30_000);
    await waitUntil('the desktop showing Paused', async () => ((await status().catch(() => '')) === 'Paused' ? true : undefined), 15_000);
    const faded = await volumesSince(driver, before);
    const between = faded.filter((v) => v > 0 && v < 1);
    expect(between.length, `volumes ${JSON.stringify(faded)}, paused bar ${JSON.stringify(paused)}, media ${await mediaStates(driver)}`).toBeGreaterThan(3);
    expect(between).toEqual([...between].sort((a, b) => b - a));
    expect(faded.at(-1)).toBe(1);
    expect(await remainingShown(driver)).toBe(false);

    // Cancelled: plays on past the moment it would have ended, at full volume.
    await driver.findElement(By.css('.desktop-play')).click();
    const resumed = await waitForPlayLabel(driver, 'Pause', 20_000);
    const afterResume = await volumeCount(driver);
    await chooseInBarTimer(driver, '15 Minuten');
    await waitUntil('the time left in the bar', async () => ((await remainingShown(driver)) ? true : undefined), 10_000);
    await chooseInBarTimer(driver, 'Schlaf-Timer abbrechen');
    await waitUntil('the time left gone', async () => ((await remainingShown(driver)) ? undefined : true), 10_000);
    let lastView = resumed;
    await waitUntil('play past the would-be end', async () => {
      const view = (lastView = await barView(driver));
      if (view.playLabel !== 'Pause') throw new Error(`paused at ${view.elapsedSeconds} s`);
      return view.elapsedSeconds > resumed.elapsedSeconds + TIMER_SECONDS + 2 ? true : undefined;
    }, 40_000).catch(async (error: Error) => {
      throw new Error(`${error.message}; resumed at ${resumed.elapsedSeconds} s, bar ${JSON.stringify(lastView)}, media ${await mediaStates(driver)}`);
    });
    expect((await volumesSince(driver, afterResume)).every((v) => v === 1)).toBe(true);
    expect(await status()).toBe('Playing');
    await quitFromTray(app);
  });
});
