// The real program feels like a desktop program, not a web page: dark from
// the first frame, no menu of the web engine on a right-click (only German
// editing entries inside a field), no reload by key, and the confirmation
// before deleting a playlist is a dialog of its own titled "KELO DEVED".
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MAIN_TITLE } from './support/app';
import { repoRoot, waitUntil } from './support/desktop';
import { storeInPage } from './support/page';
import { appSessionPerFile } from './support/session';
import { windowState, windowsOf } from './support/x11';
import { fixturesPresent, startFakeYouTubeMusic, type FakeYouTubeMusic } from './searchFakeYouTubeMusic';

const screenshots = path.join(repoRoot, 'tests/e2e/screenshots');

const session = appSessionPerFile();
const { start } = session;

/** Share of pixels in a window picture brighter than 60 % grey, and the mean brightness (0…1). */
async function brightness(file: string): Promise<{ lightShare: number; mean: number }> {
  const out = await session.desktop.exec('convert', [
    file, '-colorspace', 'Gray',
    '(', '+clone', '-threshold', '60%', '-format', '%[fx:mean] ', '-write', 'info:', '+delete', ')',
    '-format', '%[fx:mean]', 'info:',
  ]);
  const [lightShare, mean] = out.trim().split(/\s+/).map(Number);
  return { lightShare, mean };
}

/** Ids of the top-level X windows that are shown right now (menus included). */
async function shownTopLevels(): Promise<string[]> {
  const out = await session.desktop.exec('xwininfo', ['-root', '-children']);
  const ids = [...out.matchAll(/^\s+(0x[0-9a-f]+)\s/gm)].map((match) => match[1]);
  const shown: string[] = [];
  for (const id of ids) {
    try {
      if ((await windowState(session.desktop, id)).mapState === 'IsViewable') shown.push(id);
    } catch {
      // gone meanwhile
    }
  }
  return shown.sort();
}

const xdotool = (...args: string[]) => session.desktop.exec('xdotool', args);

describe('the window before the page paints', () => {
  it('is dark from the first frame: no light area while the page loads', async () => {
    const app = await start();
    const { id } = await app.mainWindow();
    await waitUntil('the window to map', async () => ((await windowState(session.desktop, id)).mapState === 'IsViewable' ? true : undefined), 10_000, 10);
    const dir = session.desktop.makeTempDir('kelo-first-frames-');
    const frames: Array<{ lightShare: number; mean: number }> = [];
    // The first picture right after mapping, then the next two seconds in which the page loads.
    for (let i = 0; i < 8; i++) {
      const file = path.join(dir, `frame-${i}.png`);
      await session.desktop.exec('import', ['-window', id, file]);
      frames.push(await brightness(file));
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    // Only the page's own light text may show; a blank page or a flash is one large light area.
    for (const frame of frames) {
      expect(frame.lightShare).toBeLessThan(0.05);
      expect(frame.mean).toBeLessThan(0.2);
    }
  });
});

describe.skipIf(!fixturesPresent)('the page in the window', () => {
  let youtubeMusic: FakeYouTubeMusic;
  beforeAll(async () => {
    youtubeMusic = await startFakeYouTubeMusic();
  });
  afterAll(async () => {
    await youtubeMusic?.stop();
  });

  const startWithPage = async () => {
    const app = await start({ withDriver: true, env: { KELO_TEST_YOUTUBE_WEB_ORIGIN: youtubeMusic.origin } });
    const { id } = await app.mainWindow();
    const driver = app.driver!;
    await waitUntil('the quick search', async () => ((await driver.executeScript('return Boolean(document.querySelector(\'input[aria-label="Schnellsuche"]\'))')) ? true : undefined), 30_000);
    return { app, id, driver };
  };

  const script = <T>(driver: WebDriver, source: string, ...args: unknown[]) => driver.executeScript<T>(source, ...args);

  /** Where an element's middle lies in the window (the webview fills the window, one pixel per CSS pixel). */
  const middleOf = async (driver: WebDriver, selector: string) =>
    script<{ x: number; y: number }>(
      driver,
      'const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };',
      selector,
    );

  it('opens no engine menu on a right-click outside a field, only a menu inside one, and no key reloads the page', async () => {
    const { id, driver } = await startWithPage();
    await script(driver, `
      const field = document.querySelector('input[aria-label="Schnellsuche"]');
      field.value = '';
      field.focus();`);
    await xdotool('windowfocus', '--sync', id);
    await xdotool('type', '--delay', '20', 'beatles');
    await xdotool('key', 'Return');
    await waitUntil('the result rows', async () => ((await script<number>(driver, 'return document.querySelectorAll("main.content .row").length')) > 0 ? true : undefined), 30_000);
    const chosen = await script<string>(driver, `
      const title = document.querySelector("main.content .row .title");
      title.click();
      return title.textContent;`);
    const playerTitle = () => script<string | null>(driver, 'return document.querySelector(".desktop-track .title")?.textContent ?? null');
    await waitUntil('the player bar showing the track', async () => ((await playerTitle()) === chosen ? true : undefined), 15_000);
    // Survives only as long as this document does.
    await script(driver, 'window.__keloSameDocument = 42');

    const before = await shownTopLevels();
    const row = await middleOf(driver, 'main.content .row .title');
    await xdotool('mousemove', '--window', id, String(row.x), String(row.y), 'click', '3');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    expect(await shownTopLevels()).toEqual(before);

    // Inside a text field the editing menu does open: the check above can see menus.
    const field = await middleOf(driver, 'input[aria-label="Schnellsuche"]');
    await xdotool('mousemove', '--window', id, String(field.x), String(field.y), 'click', '3');
    const menu = await waitUntil('the editing menu', async () => {
      const added = (await shownTopLevels()).filter((window) => !before.includes(window));
      return added.length > 0 ? added : undefined;
    }, 10_000);
    mkdirSync(screenshots, { recursive: true });
    await session.desktop.screenshot(path.join(screenshots, 'desktop-feel-field-menu.png'));
    await xdotool('key', 'Escape');
    await waitUntil('the menu to close', async () => ((await shownTopLevels()).some((window) => menu.includes(window)) ? undefined : true), 10_000);

    await xdotool('windowfocus', '--sync', id);
    for (const keys of ['F5', 'ctrl+r', 'ctrl+shift+r', 'shift+F5', 'ctrl+F5']) await xdotool('key', '--clearmodifiers', keys);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    expect(await script(driver, 'return window.__keloSameDocument ?? null')).toBe(42);
    expect(await playerTitle()).toBe(chosen);
    await session.desktop.screenshot(path.join(screenshots, 'desktop-feel-after-reload-keys.png'));
  });

  it('asks before deleting a playlist with a dialog titled "KELO DEVED" that answers the page', async () => {
    const { app, id, driver } = await startWithPage();
    await storeInPage(driver, 'playlists', [{ id: 'p1', name: 'Roadtrip', tracks: [] }]);
    await driver.navigate().refresh();
    const openPlaylist = async () => {
      await waitUntil('the playlist in the rail', async () => ((await script(driver, `
        const entry = [...document.querySelectorAll('.rail-playlists button')].find((button) => button.textContent.includes('Roadtrip'));
        if (!entry) return false;
        entry.click();
        return true;`)) ? true : undefined), 30_000);
      await waitUntil('the playlist page', async () => ((await script(driver, 'return document.querySelector("main.content h1")?.textContent')) === 'Roadtrip' ? true : undefined), 10_000);
    };
    // The page waits inside confirm() until the dialog is answered, so the
    // click runs after this script has returned.
    const clickDelete = () => script(driver, `setTimeout(() => document.querySelector('button[aria-label="Playlist löschen"]').click(), 50)`);
    const dialogWindow = () =>
      waitUntil('the confirmation dialog', async () => (await windowsOf(session.desktop, app.pid, MAIN_TITLE)).find((window) => window !== id), 10_000);
    const dialogGone = (dialog: string) =>
      waitUntil('the dialog to close', async () => ((await windowsOf(session.desktop, app.pid, MAIN_TITLE)).includes(dialog) ? undefined : true), 10_000);

    await openPlaylist();
    await clickDelete();
    let dialog = await dialogWindow();
    const properties = await session.desktop.exec('xprop', ['-id', dialog, 'WM_TRANSIENT_FOR', '_NET_WM_STATE', 'WM_NAME']);
    // Modal to the program's window, with the program's name as its title.
    expect(properties).toContain(`WM_TRANSIENT_FOR(WINDOW): window id # 0x${Number(id).toString(16)}`);
    expect(properties).toContain('_NET_WM_STATE_MODAL');
    expect(properties).toMatch(new RegExp(`WM_NAME\\(\\w+\\) = "${MAIN_TITLE}"`));
    const picture = path.join(screenshots, 'desktop-feel-confirm-delete.png');
    mkdirSync(screenshots, { recursive: true });
    await new Promise((resolve) => setTimeout(resolve, 500));
    await session.desktop.screenshot(picture);
    expect((await brightness(picture)).mean).toBeLessThan(0.2);

    // The two buttons share the dialog's bottom row: "Abbrechen" on the left, "OK" on the right.
    const clickButton = async (window: string, side: 'left' | 'right') => {
      const { width, height } = await windowState(session.desktop, window);
      const x = side === 'left' ? Math.round(width / 4) : Math.round((width * 3) / 4);
      await xdotool('mousemove', '--window', window, String(x), String(height - 10), 'click', '1');
    };
    const playlistsKept = async () => {
      expect(await script(driver, 'return document.querySelector("main.content h1")?.textContent')).toBe('Roadtrip');
      expect(await script(driver, 'return JSON.parse(localStorage.getItem("playlists")).length')).toBe(1);
    };

    // "Abbrechen" keeps the playlist.
    await clickButton(dialog, 'left');
    await dialogGone(dialog);
    await playlistsKept();

    // So does Escape.
    await clickDelete();
    dialog = await dialogWindow();
    await xdotool('windowfocus', '--sync', dialog);
    await xdotool('key', 'Escape');
    await dialogGone(dialog);
    await playlistsKept();

    // "OK" deletes it and the page goes back.
    await clickDelete();
    dialog = await dialogWindow();
    await clickButton(dialog, 'right');
    await dialogGone(dialog);
    await waitUntil('the library page', async () => ((await script(driver, 'return document.querySelector("main.content h1")?.textContent')) === 'Bibliothek' ? true : undefined), 10_000);
    expect(await script(driver, 'return JSON.parse(localStorage.getItem("playlists"))')).toEqual([]);
  });
});
