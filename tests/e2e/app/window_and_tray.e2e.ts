// The real program on a private X display and session bus: its window, its
// tray item and menu, close-to-tray and quitting.
import path from 'node:path';

import { describe, expect, it } from 'vitest';

import { appBinary, MAIN_TITLE, requireBuiltApp, startAgain, type RunningApp } from './support/app';
import { waitUntil } from './support/desktop';
import { startProcess } from './support/processes';
import { recordEvents, recordedEvents, storeInPage, waitForPlaylistInRail } from './support/page';
import { describeTray } from './support/tray';
import { appSessionPerFile } from './support/session';
import { requestClose, windowState, windowsOf } from './support/x11';

const screenshots = path.join(__dirname, 'screenshots');

const session = appSessionPerFile();
const { start } = session;

const waitForMapState = (app: RunningApp, id: string, mapState: string) =>
  waitUntil(`window ${mapState}`, async () => ((await windowState(session.desktop, id)).mapState === mapState ? true : undefined), 10_000);

describe('start-up', () => {
  it('shows the window "KELO DEVED" at 1320×850 and a tray item with its two-item menu', async () => {
    const app = await start({ withDriver: true });
    const window = await app.mainWindow();
    expect(window).toMatchObject({ width: 1320, height: 850, mapState: 'IsViewable' });

    const tray = await describeTray(session.desktop, await app.tray());
    expect(tray.title).toBe(MAIN_TITLE);
    expect(tray.status).toBe('Active');
    expect(tray.iconName).not.toBe('');
    expect(tray.items.map((item) => [item.label, item.enabled])).toEqual([
      ['KELO DEVED öffnen', true],
      ['Beenden', true],
    ]);
    // Once the page has rendered, keep a picture for people to look at.
    await waitUntil(
      'the page to render',
      async () => ((await app.driver!.executeScript('return document.body.innerText.trim().length')) as number) > 0 || undefined,
      20_000,
    );
    // Two animation frames: the rendered page has reached the compositor.
    await app.driver!.executeAsyncScript(
      'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));',
    );
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await session.desktop.screenshot(path.join(screenshots, 'start-up.png'));
  });

  it('ends with a non-zero status and one line on stderr when the shell cannot start', async () => {
    requireBuiltApp();
    const home = session.desktop.makeTempDir('kelo-home-');
    const { DISPLAY: _noDisplay, ...withoutDisplay } = session.desktop.env;
    const app = startProcess('kelo-deved without display', appBinary, [], {
      env: { ...withoutDisplay, HOME: home, XDG_DATA_HOME: path.join(home, '.local/share') },
    });
    const exit = await app.exited;
    expect(exit.code).not.toBe(0);
    expect(exit.code).not.toBeNull();
    expect(app.errorLines.find((line) => line.startsWith('KELO DEVED konnte nicht gestartet werden: '))).toBeDefined();
    expect(session.desktop.trayRegistrations().some((item) => item.pid === app.pid)).toBe(false);
  });
});

describe('one copy per session', () => {
  it('a second start brings the running window back with its library, sends kelo-check-updates and ends with status 0', async () => {
    const app = await start({ withDriver: true });
    const driver = app.driver!;
    const window = await app.mainWindow();
    await storeInPage(driver, 'playlists', [{ id: 'p1', name: 'Nachtfahrt', tracks: [] }]);
    await driver.navigate().refresh();
    await waitForPlaylistInRail(driver, 'Nachtfahrt');
    await recordEvents(driver, 'kelo-check-updates');
    await requestClose(session.desktop, window.id);
    await waitForMapState(app, window.id, 'IsUnMapped');

    const again = startAgain(app);
    expect(await again.exited).toEqual({ code: 0, signal: null });
    await waitForMapState(app, window.id, 'IsViewable');
    await waitUntil('one event', async () => ((await recordedEvents(driver, 'kelo-check-updates')).length === 1 ? true : undefined), 10_000);
    expect(await recordedEvents(driver, 'kelo-check-updates')).toEqual([null]);
    // The same page, not a fresh one: the listener of the first document
    // heard the event, and the library is the one stored before.
    await waitForPlaylistInRail(driver, 'Nachtfahrt');
    expect(await windowsOf(session.desktop, app.pid, MAIN_TITLE)).toHaveLength(1);
    const registrations = session.desktop.trayRegistrations();
    expect(registrations.filter((item) => item.pid === app.pid)).toHaveLength(1);
    expect(registrations.filter((item) => item.pid === again.pid)).toEqual([]);
    expect(app.process.hasExited()).toBe(false);
  });
});

describe('close to tray and back', () => {
  it('hides on close, keeps running in the tray, and "KELO DEVED öffnen" brings it back with one event per click', async () => {
    const app = await start({ withDriver: true });
    const driver = app.driver!;
    const window = await app.mainWindow();
    await recordEvents(driver, 'kelo-check-updates');

    await requestClose(session.desktop, window.id);
    await waitForMapState(app, window.id, 'IsUnMapped');
    expect(app.process.hasExited()).toBe(false);
    expect((await describeTray(session.desktop, await app.tray())).status).toBe('Active');
    await session.desktop.screenshot(path.join(screenshots, 'closed-to-tray.png'));
    // Closing sends nothing; only reopening does.
    expect(await recordedEvents(driver, 'kelo-check-updates')).toEqual([]);

    await app.clickTray('KELO DEVED öffnen');
    await waitForMapState(app, window.id, 'IsViewable');
    const reopened = await windowState(session.desktop, window.id);
    expect([reopened.width, reopened.height]).toEqual([1320, 850]);
    await waitUntil('one event', async () => ((await recordedEvents(driver, 'kelo-check-updates')).length === 1 ? true : undefined), 10_000);

    // Already visible: still one more event.
    await app.clickTray('KELO DEVED öffnen');
    await waitUntil('two events', async () => ((await recordedEvents(driver, 'kelo-check-updates')).length === 2 ? true : undefined), 10_000);
    expect(await recordedEvents(driver, 'kelo-check-updates')).toEqual([null, null]);
  });

  it.each(['shown', 'hidden'])('"Beenden" ends the program with status 0 while the window is %s', async (state) => {
    const app = await start();
    const window = await app.mainWindow();
    await app.tray();
    if (state === 'hidden') {
      await requestClose(session.desktop, window.id);
      await waitForMapState(app, window.id, 'IsUnMapped');
    }
    await app.clickTray('Beenden');
    expect(await app.exit()).toEqual({ code: 0, signal: null });
  });
});
