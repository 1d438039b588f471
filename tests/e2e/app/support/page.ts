// Page-side helpers over a WebDriver session on the program's window.
import { By, type WebDriver } from 'selenium-webdriver';
import { waitUntil } from './desktop';

export type InvokeOutcome = { ok: true; value: unknown } | { ok: false; isError: boolean; message: string };

/** Calls window.__KELO__.invoke in the page and reports how it settled. */
export async function invokeInPage(driver: WebDriver, command: string, args?: unknown): Promise<InvokeOutcome> {
  return driver.executeAsyncScript(
    `const [command, args, done] = arguments;
     window.__KELO__.invoke(command, args ?? undefined).then(
       (value) => done({ ok: true, value }),
       (error) => done({ ok: false, isError: error instanceof Error, message: error && error.message }));`,
    command,
    args ?? null,
  );
}

/** Starts recording the payloads of a shell event in window.__keloEvents[event]. */
export async function recordEvents(driver: WebDriver, event: string): Promise<void> {
  await driver.executeAsyncScript(
    `const [event, done] = arguments;
     window.__keloEvents = window.__keloEvents || {};
     const seen = (window.__keloEvents[event] = []);
     window.__KELO__.listen(event, (payload) => seen.push(payload)).then(() => done(), (e) => done(String(e)));`,
    event,
  );
}

export async function recordedEvents(driver: WebDriver, event: string): Promise<unknown[]> {
  return driver.executeScript(`return (window.__keloEvents || {})[arguments[0]] || [];`, event);
}

/** Clicks the rail's entry of this label ("Downloads", "Einstellungen", …). */
export async function openFromRail(driver: WebDriver, label: string, timeoutMs = 30_000): Promise<void> {
  const entry = await waitUntil(
    `the rail entry "${label}"`,
    () => driver.findElement(By.xpath(`//aside[@aria-label="Hauptnavigation"]//button[.//span[text()="${label}"]]`)),
    timeoutMs,
  );
  await entry.click();
}

/** Goes to the downloads page through the rail and waits for its file chooser. */
export async function openDownloads(driver: WebDriver, timeoutMs = 30_000): Promise<void> {
  await openFromRail(driver, 'Downloads', timeoutMs);
  await waitUntil('the import panel', () => driver.findElement(By.css('.import-panel input[type="file"]')), timeoutMs);
}

/**
 * Puts `value` into the page's storage under `key`, once the page has stored
 * its own starting value there: it writes each of its lists once after
 * mounting (after the first paint), which would overwrite a value put in
 * earlier. Reload the page afterwards to have it read the value.
 */
export async function storeInPage(driver: WebDriver, key: string, value: unknown): Promise<void> {
  await waitUntil(
    `the page's own "${key}"`,
    async () => ((await driver.executeScript<boolean>('return localStorage.getItem(arguments[0]) !== null', key)) ? true : undefined),
    // The page mounts after its first paint, which takes a while on a busy machine.
    60_000,
  );
  await driver.executeScript('localStorage.setItem(arguments[0], arguments[1])', key, JSON.stringify(value));
}

/** Waits until the rail lists a playlist of this name: the library the page shows. */
export async function waitForPlaylistInRail(driver: WebDriver, name: string, timeoutMs = 30_000): Promise<void> {
  await waitUntil(
    `the playlist "${name}" in the rail`,
    async () =>
      (await driver.executeScript<boolean>(
        `return [...document.querySelectorAll('.rail-playlists button')].some((button) => button.textContent.includes(arguments[0]))`,
        name,
      ))
        ? true
        : undefined,
    timeoutMs,
  );
}

/** Chooses `files` in the downloads page's import and waits until the list shows `expectedRows` rows. */
export async function importFiles(driver: WebDriver, files: string[], expectedRows = files.length, timeoutMs = 60_000): Promise<void> {
  await openDownloads(driver);
  await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(files.join('\n'));
  await waitUntil(
    `${expectedRows} imported rows`,
    async () => ((await driver.findElements(By.css('main.content .track-list .row .title'))).length >= expectedRows ? true : undefined),
    timeoutMs,
  );
}

export interface BarView {
  title: string | null;
  playLabel: string | null;
  elapsedSeconds: number;
}

/** What the player bar shows: title, the play button's label ("Abspielen" / "Pause") and the elapsed seconds. */
export const barView = (driver: WebDriver) =>
  driver.executeScript<BarView>(`
    const text = (selector) => document.querySelector(selector)?.textContent ?? null;
    const slider = document.querySelector('.desktop-progress input[type="range"]');
    return {
      title: text('.desktop-track .title'),
      playLabel: document.querySelector('.desktop-play')?.getAttribute('aria-label') ?? null,
      elapsedSeconds: slider ? Number(slider.value) : -1,
    };`);

/** Waits until the player bar shows the play state "Pause" (playing) or "Abspielen" (paused), for `title` when given. */
export async function waitForPlayLabel(driver: WebDriver, label: 'Pause' | 'Abspielen', timeoutMs = 20_000, title?: string): Promise<BarView> {
  let last: BarView | null = null;
  return waitUntil(
    `the player bar to show "${label}"${title ? ` for "${title}"` : ''}`,
    async () => {
      last = await barView(driver);
      return last.playLabel === label && (title === undefined || last.title === title) ? last : undefined;
    },
    timeoutMs,
  ).catch((error: Error) => {
    throw new Error(`${error.message}; last seen ${JSON.stringify(last)}`);
  });
}

/** Clicks the row of the current page's track list whose title is `title`. */
export async function clickRow(driver: WebDriver, title: string, timeoutMs = 30_000): Promise<void> {
  const row = await waitUntil(
    `the row "${title}"`,
    () => driver.findElement(By.xpath(`//main[contains(@class,"content")]//*[contains(@class,"track-list")]//*[contains(@class,"title") and text()="${title}"]`)),
    timeoutMs,
  );
  await row.click();
}
