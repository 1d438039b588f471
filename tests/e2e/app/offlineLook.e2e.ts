// The real window without a connection (every outside request is refused on
// this desktop): the stored tracks show the program's placeholder instead of
// the webview's broken-picture sign, and a YouTube track that cannot start
// shows its error in the player bar, with no empty video box over the page.
// The screenshots are kept for a look.
import path from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { describe, expect, it } from 'vitest';
import type { Track } from '../../../ui/state/track';
import { repoRoot, waitUntil } from './support/desktop';
import { storeInPage } from './support/page';
import { appSessionPerFile } from './support/session';

const TRACKS: Track[] = ['Ohne Netz', 'Auch ohne Netz'].map((title, i) => {
  const id = `offlineLk0${i}`.padEnd(11, 'x');
  return { id, title, artist: 'Testband', thumb: `https://i.ytimg.com/vi/${id}/hqdefault.jpg` };
});
const UNREACHABLE = 'YouTube ist gerade nicht erreichbar.';

const session = appSessionPerFile();

const pageValue = <T>(driver: WebDriver, script: string) => driver.executeScript<T>(script);

describe('the window without a connection', () => {
  it('shows placeholders for the covers and the player\'s error in the player bar', async () => {
    const app = await session.start({ withDriver: true });
    const driver = app.driver!;
    await waitUntil('the page', async () => ((await pageValue<number>(driver, 'return document.body.innerText.trim().length')) > 0 ? true : undefined), 30_000);
    await storeInPage(driver, 'favs', TRACKS);
    await driver.navigate().refresh();
    const favourites = await waitUntil(
      'the rail entry for favourites',
      () => driver.findElement(By.xpath('//aside[@aria-label="Hauptnavigation"]//button[.//span[text()="Lieblingssongs"]]')),
      30_000,
    );
    await favourites.click();
    const firstRow = await waitUntil(
      'the first favourite',
      () => driver.findElement(By.xpath(`//main[contains(@class,"content")]//*[contains(@class,"title") and text()="${TRACKS[0].title}"]`)),
      15_000,
    );
    await firstRow.click();

    const barError = await waitUntil(
      'the error in the player bar',
      async () => (await pageValue<string | null>(driver, 'return document.querySelector(".desktop-track .err")?.textContent ?? null')) ?? undefined,
      30_000,
    );
    expect(barError).toBe(UNREACHABLE);
    // Every picture drew: the rows', the bar's and the queue panel's placeholders.
    const pictures = await waitUntil(
      'the pictures to settle',
      async () => {
        const found = await pageValue<Array<{ src: string; drawn: boolean; complete: boolean }>>(
          driver,
          'return [...document.images].map((i) => ({ src: i.currentSrc, drawn: i.naturalWidth > 0, complete: i.complete }))',
        );
        // A failed picture reads as complete a moment before its placeholder replaces it.
        return found.every((picture) => picture.complete && picture.drawn) ? found : undefined;
      },
      15_000,
    );
    expect(pictures.filter((picture) => !picture.drawn)).toEqual([]);
    expect(pictures.filter((picture) => picture.src.endsWith('/favicon.svg')).length).toBeGreaterThanOrEqual(TRACKS.length + 2);
    // No video box: the container stays out of sight and the page keeps its room.
    const video = await pageValue<{ compact: boolean; boxes: number }>(
      driver,
      'return { compact: document.querySelector(".app").classList.contains("video-compact"), boxes: document.querySelectorAll(".video.compact, .video.full, .compact-expand").length }',
    );
    expect(video).toEqual({ compact: false, boxes: 0 });
    // Two painted frames after the last change, then the picture.
    await driver.executeAsyncScript('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()))');
    await session.desktop.screenshot(path.join(repoRoot, 'tests/e2e/screenshots/offline-app-player-error.png'));
  });
});
