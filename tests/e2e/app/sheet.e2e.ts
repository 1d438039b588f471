// The now-playing sheet in the real window: a YouTube track plays in the
// fake embedded player (its script put into the page in place of the real
// one, which the desktop's guard refuses), and opening and closing the sheet
// keeps the very same player frame and never interrupts it.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type RunningApp } from './support/app';
import { fakesDir, repoRoot, startDesktop, waitUntil, type Desktop } from './support/desktop';

const FAKE_YOUTUBE_API = readFileSync(path.join(fakesDir, 'youtubeIframeApi.js'), 'utf8');

const tracks = [
  { id: 'sheetVideo1', title: 'Erstes Video', artist: 'Artist', thumb: '/favicon.svg' },
  { id: 'sheetVideo2', title: 'Zweites Video', artist: 'Artist', thumb: '/favicon.svg' },
];

describe('the now-playing sheet in the real window', () => {
  let desktop: Desktop;
  let app: RunningApp | undefined;

  beforeAll(async () => {
    desktop = await startDesktop();
  });
  afterAll(async () => {
    await app?.stop();
    await desktop?.stop();
  });

  const script = <T>(driver: WebDriver, body: string, ...args: unknown[]) => driver.executeScript<T>(body, ...args);
  const until = <T>(what: string, check: () => Promise<T | undefined>) => waitUntil(what, check, 20_000);

  it('opens and closes while the fake player plays, keeping the same "yt-host" node', async () => {
    app = await launchApp(desktop, { withDriver: true });
    const driver = app.driver!;
    await until('the page', async () => ((await script<boolean>(driver, 'return !!document.querySelector(".desktop-player")')) ? true : undefined));
    // The page may still be writing its own starting state when the test's
    // playlist goes in, so the playlist is put in again until a reload shows it.
    await waitUntil(
      'the playlist in the rail',
      async () => {
        await script(driver, 'localStorage.setItem("playlists", arguments[0])', JSON.stringify([{ id: 'pl1', name: 'Videos', tracks }]));
        await driver.navigate().refresh();
        const shown = () => script<boolean>(driver, 'return !!document.querySelector(".rail-playlists button")');
        await waitUntil('the reloaded page', async () => ((await shown()) ? true : undefined), 8_000).catch(() => undefined);
        return (await shown()) ? true : undefined;
      },
      40_000,
    );
    await script(driver, FAKE_YOUTUBE_API);

    await driver.findElement(By.css('.rail-playlists button')).click();
    const row = await until('the playlist rows', async () => (await driver.findElements(By.css('main.content .row .title')))[0]);
    await row.click();
    await until('the fake player playing', async () =>
      (await script<number>(driver, 'return window.__fakeYT?.player?.state ?? -1')) === 1 ? true : undefined,
    );
    await script(driver, 'window.__hostBefore = document.getElementById("yt-host")');
    const youtubeClass = () => script<string>(driver, 'return document.getElementById("yt-host").parentElement.className');
    expect(await youtubeClass()).toBe('video compact');

    await driver.findElement(By.css('.desktop-track')).click();
    await until('the sheet', async () => ((await driver.findElements(By.css('.sheet.now-playing'))).length === 1 ? true : undefined));
    expect(await youtubeClass()).toBe('video full');
    // The webview repaints the window a moment after the frame moves.
    await new Promise((resolve) => setTimeout(resolve, 2000));
    await desktop.screenshot(path.join(repoRoot, 'tests/e2e/screenshots/surfaces-app-sheet.png'));

    await driver.findElement(By.css('button[aria-label="Player einklappen"]')).click();
    await until('the sheet closed', async () => ((await driver.findElements(By.css('.sheet.now-playing'))).length === 0 ? true : undefined));
    expect(await youtubeClass()).toBe('video compact');

    expect(await script<boolean>(driver, 'return window.__hostBefore === document.getElementById("yt-host") && window.__hostBefore.isConnected')).toBe(true);
    expect(await script<number>(driver, 'return window.__fakeYT.constructed.length')).toBe(1);
    expect(await script<string[]>(driver, 'return window.__fakeYT.calls.map((c) => c.name).filter((n) => n !== "setVolume")')).toEqual(['loadVideoById']);
    expect(await script<number>(driver, 'return window.__fakeYT.player.state')).toBe(1);
    await desktop.screenshot(path.join(repoRoot, 'tests/e2e/screenshots/surfaces-app-compact.png'));
  });
});
