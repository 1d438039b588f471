// The real program takes up where it was left: an imported file played and
// moved on by the user comes back after "Beenden" and a new start with its
// queue, track and position, paused; after the program is killed mid-play,
// at a position at most a few seconds before the one it had reached.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type RunningApp } from './support/app';
import { startDesktop, waitUntil, type Desktop } from './support/desktop';
import { barView, openDownloads, waitForPlayLabel, type BarView } from './support/page';

const FILE_NAME = 'Die Testband - Langer Ton.wav';
/** The session writes the position every this many seconds of play, and a killed program loses at most that. */
const POSITION_STEP_SECONDS = 5;

const storedSession = (driver: WebDriver) =>
  driver.executeScript<{ positionSeconds: number; index: number; queue: { title: string }[] } | null>(
    'const text = localStorage.getItem("keloPlaybackSession"); return text ? JSON.parse(text) : null',
  );

describe('the session of the last run in the real window', () => {
  let desktop: Desktop;
  let mediaFile: string;
  let home: string;

  beforeAll(async () => {
    desktop = await startDesktop();
    mediaFile = path.join(desktop.makeTempDir('kelo-session-media-'), FILE_NAME);
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=f=330:d=240', '-c:a', 'pcm_s16le', '-ar', '22050', mediaFile]);
    home = desktop.makeTempDir('kelo-session-home-');
  });
  afterAll(async () => {
    await desktop?.stop();
  });

  async function startAndWaitForBar(expected: (view: BarView) => boolean, what: string): Promise<{ app: RunningApp; view: BarView }> {
    const app = await launchApp(desktop, { home, withDriver: true });
    let last: unknown = null;
    const view = await waitUntil(what, async () => {
      const seen = await barView(app.driver!).catch(() => null);
      last = [seen, await storedSession(app.driver!).catch((e) => String(e)), await app.driver!.executeScript('return Object.keys(localStorage)').catch(() => null)];
      return seen && expected(seen) ? seen : undefined;
    }, 30_000).catch((error: Error) => {
      throw new Error(`${error.message}; last seen ${JSON.stringify(last)}`);
    });
    return { app, view };
  }

  it('comes back paused where "Beenden" left it', async () => {
    const app = await launchApp(desktop, { home, withDriver: true });
    let recentBefore: string | null;
    try {
      const driver = app.driver!;
      await openDownloads(driver);
      await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(mediaFile);
      const row = await waitUntil('the imported row', () => driver.findElement(By.css('main.content .track-list .row .title')), 30_000);
      await row.click();
      await waitUntil('playback', async () => ((await barView(driver)).playLabel === 'Pause' ? true : undefined), 20_000);
      // Page Up on the bar's position slider moves 30 s on; twice is a minute.
      const slider = driver.findElement(By.css('.desktop-progress input[type="range"]'));
      await slider.sendKeys(Key.PAGE_UP, Key.PAGE_UP);
      await waitUntil('the position written', async () => (((await storedSession(driver))?.positionSeconds ?? 0) >= 60 ? true : undefined), 15_000);
      recentBefore = await driver.executeScript<string | null>('return localStorage.getItem("recent")');
      await app.clickTray('Beenden');
      expect((await app.exit()).code).toBe(0);
    } finally {
      await app.stop();
    }

    const { app: again, view } = await startAndWaitForBar((seen) => seen.title === 'Langer Ton', 'the restored track');
    try {
      const driver = again.driver!;
      expect(view.playLabel).toBe('Abspielen');
      expect(view.elapsedSeconds).toBeGreaterThanOrEqual(60);
      expect(view.elapsedSeconds).toBeLessThan(60 + POSITION_STEP_SECONDS + 2);
      // Nothing entered the history, and the desktop's controls show the track paused.
      expect(await driver.executeScript<string | null>('return localStorage.getItem("recent")')).toBe(recentBefore!);
      expect((await barView(driver)).playLabel).toBe('Abspielen');

      // Play takes it up where it was.
      await driver.findElement(By.css('.desktop-play')).click();
      const playing = await waitForPlayLabel(driver, 'Pause', 20_000, 'Langer Ton');
      expect(playing.elapsedSeconds).toBeGreaterThanOrEqual(60);
    } finally {
      await again.clickTray('Beenden').catch(() => {});
      await again.exit().catch(() => {});
      await again.stop();
    }
  });

  it('after a kill mid-play comes back at most a few seconds before where it was', async () => {
    const { app } = await startAndWaitForBar((seen) => seen.title === 'Langer Ton', 'the restored track');
    let reached: number;
    try {
      const driver = app.driver!;
      await openDownloads(driver);
      await (await waitUntil('the imported row', () => driver.findElement(By.css('main.content .track-list .row .title')), 30_000)).click();
      // Play on for a while past the last written position, then kill the program without warning.
      const start = (await barView(driver)).elapsedSeconds;
      const seen = await waitUntil('a dozen seconds of play', async () => {
        const view = await barView(driver);
        return view.playLabel === 'Pause' && view.elapsedSeconds > start + 12 ? view : undefined;
      }, 60_000);
      reached = seen.elapsedSeconds;
      app.process.child.kill('SIGKILL');
      await app.exit();
    } finally {
      await app.stop();
    }

    const { app: again, view } = await startAndWaitForBar((seen) => seen.title === 'Langer Ton', 'the restored track after the kill');
    try {
      expect(view.playLabel).toBe('Abspielen');
      expect(view.elapsedSeconds).toBeLessThanOrEqual(reached + 1);
      expect(view.elapsedSeconds).toBeGreaterThanOrEqual(reached - POSITION_STEP_SECONDS - 1);
    } finally {
      await again.clickTray('Beenden').catch(() => {});
      await again.exit().catch(() => {});
      await again.stop();
    }
  });
});
