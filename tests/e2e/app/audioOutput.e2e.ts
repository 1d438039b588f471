// The choice of audio output in the real program, against a private sound
// server with two null outputs: the playing file's stream moves to the
// output chosen in the player bar, starts there again after a restart, and
// goes back to the default output when the chosen one disappears. Without a
// sound server the button stays hidden.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, quitFromTray, type RunningApp } from './support/app';
import { repoRoot, startDesktop, waitUntil, type Desktop } from './support/desktop';
import { openDownloads } from './support/page';
import { startSoundServer, type SoundServer } from './support/soundServer';

const FILE_NAME = 'Die Testband - Langer Ton.wav';
const FALLBACK_STATUS = 'Ausgabegerät getrennt – zurück zur Standardausgabe.';

describe('choice of audio output in the real window', () => {
  let desktop: Desktop;
  let sound: SoundServer;
  let headsetModule: number;
  let mediaFile: string;

  beforeAll(async () => {
    desktop = await startDesktop();
    sound = await startSoundServer(desktop);
    await sound.addOutput('kelo_speakers', 'Lautsprecher');
    headsetModule = await sound.addOutput('kelo_headset', 'Kopfhörer USB');
    await sound.pactl(['set-default-sink', 'kelo_speakers']);
    // Long enough to still play through every step of the test.
    mediaFile = path.join(desktop.makeTempDir('kelo-output-media-'), FILE_NAME);
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=f=440:d=600', '-ac', '1', '-ar', '8000', mediaFile]);
  });
  afterAll(async () => {
    await sound?.stop();
    await desktop?.stop();
  });


  const text = (driver: WebDriver, script: string) => driver.executeScript<string | null>(script);

  async function playTheFile(driver: WebDriver, importIt: boolean): Promise<void> {
    await openDownloads(driver);
    if (importIt) await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(mediaFile);
    const row = await waitUntil('the file in the list', () => driver.findElement(By.css('main.content .track-list .row .title')), 90_000);
    await row.click();
  }

  /** The outputs the program's streams play on, once it has one. */
  async function streamOutputs(): Promise<string[] | undefined> {
    const inputs = await sound.sinkInputs();
    return inputs.length > 0 ? [...new Set(inputs.map((input) => input.sink))] : undefined;
  }

  const onlyOn = (output: string) => async () => {
    const outputs = await streamOutputs();
    if (outputs?.length === 1 && outputs[0] === output) return true;
    throw new Error(`the program's streams play on ${JSON.stringify(outputs ?? [])}`);
  };

  it('moves the playing file to the chosen output, keeps it after a restart and falls back when it goes', async () => {
    const home = desktop.makeTempDir('kelo-output-home-');
    let app = await launchApp(desktop, { home, withDriver: true, env: sound.env });
    try {
      const driver = app.driver!;
      await playTheFile(driver, true);
      await waitUntil('the stream on the default output', onlyOn('kelo_speakers'), 90_000);

      const button = await waitUntil('the output button', () => driver.findElement(By.xpath('//footer[contains(@class,"desktop-player")]//button[text()="Ausgabe"]')), 15_000);
      expect(await button.getAttribute('title')).toBe('Audioausgabe auswählen');
      // Next to the output button the volume slider keeps its width, not just its knob.
      expect(await driver.executeScript<number>('return document.querySelector(".desktop-extra .volume").getBoundingClientRect().width')).toBe(90);
      await button.click();
      const items = await driver.findElements(By.css('.output-menu [role="menuitemradio"]'));
      expect(await Promise.all(items.map((item) => item.getText()))).toEqual(['Lautsprecher', 'Kopfhörer USB']);
      expect(await items[0].getAttribute('aria-checked')).toBe('true');
      await desktop.screenshot(path.join(repoRoot, 'tests/e2e/screenshots/audio-output-menu.png'));
      await items[1].click();
      await waitUntil('the playing stream on the headset', onlyOn('kelo_headset'), 15_000);
      expect(await text(driver, 'return localStorage.getItem("keloAudioOutput")')).toBe('kelo_headset');
    } finally {
      await quitFromTray(app);
    }

    app = await launchApp(desktop, { home, withDriver: true, env: sound.env });
    try {
      const driver = app.driver!;
      await playTheFile(driver, false);
      await waitUntil('the stream back on the headset after the restart', onlyOn('kelo_headset'), 90_000);

      await sound.removeOutput(headsetModule);
      await waitUntil('the stream on the default output', onlyOn('kelo_speakers'), 15_000);
      await waitUntil(
        'the status about the lost output',
        async () => ((await text(driver, 'return document.querySelector(".output-status")?.textContent ?? null')) === FALLBACK_STATUS ? true : undefined),
        15_000,
      );
      expect(await text(driver, 'return localStorage.getItem("keloAudioOutput")')).toBe('');
      const items = await (async () => {
        await driver.findElement(By.xpath('//footer[contains(@class,"desktop-player")]//button[text()="Ausgabe"]')).click();
        return driver.findElements(By.css('.output-menu [role="menuitemradio"]'));
      })();
      expect(await Promise.all(items.map((item) => item.getText()))).toEqual(['Lautsprecher']);
    } finally {
      await quitFromTray(app);
    }
  });

  it('shows no output button without a sound server', async () => {
    const app = await launchApp(desktop, { withDriver: true, env: { PULSE_SERVER: 'unix:/nonexistent/kelo/native' } });
    try {
      const driver = app.driver!;
      await waitUntil('the player bar', () => driver.findElement(By.css('footer.desktop-player .desktop-extra')), 30_000);
      // The shell says it has no sound server, so the page offers nothing.
      const answered = await driver.executeAsyncScript<unknown>(
        'const done = arguments[0]; window.__KELO__.invoke("audio_output_list").then(done, (e) => done(String(e)));',
      );
      expect(answered).toBeNull();
      expect(await driver.findElements(By.xpath('//footer[contains(@class,"desktop-player")]//button[text()="Ausgabe"]'))).toHaveLength(0);
    } finally {
      await quitFromTray(app);
    }
  });
});
