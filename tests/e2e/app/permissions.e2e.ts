// `UiPermissionSet` in the real program: a table of operation names called
// through the page's real bridge. Granted ones that the shell provides work,
// granted ones it does not provide answer "not available", everything that
// changes the window (or is unknown) is refused, and the window keeps its
// size.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { launchApp, type RunningApp } from './support/app';
import { startDesktop, type Desktop } from './support/desktop';
import { invokeInPage } from './support/page';

let desktop: Desktop;
let app: RunningApp;

beforeAll(async () => {
  desktop = await startDesktop();
  app = await launchApp(desktop, { withDriver: true });
});

afterAll(async () => {
  await app?.stop();
  await desktop?.stop();
});

const invoke = (command: string, args?: unknown) => invokeInPage(app.driver!, command, args);

describe('the permission set of the window main', () => {
  it.each([
    ['app:name', {}, 'KELO DEVED'],
    ['app:version', {}, '0.3.0-beta.20'],
    ['app:identifier', {}, 'de.kelodeved.music'],
    ['window:title', {}, 'KELO DEVED'],
    ['window:list', {}, ['main']],
    ['window:is_decorated', {}, true],
    ['window:is_resizable', {}, true],
    ['window:is_fullscreen', {}, false],
    ['window:is_visible', {}, true],
    ['window:scale_factor', {}, 1],
    ['event:emit', { event: 'kelo-probe', payload: 1 }, null],
  ])('grants and provides %s', async (operation, args, value) => {
    expect(await invoke(operation, args)).toEqual({ ok: true, value });
  });

  it.each(['menu:new', 'tray:set_tooltip', 'image:from_bytes', 'path:join', 'resources:close', 'window:theme'])(
    'grants %s but answers that this shell does not provide it',
    async (operation) => {
      expect(await invoke(operation, {})).toEqual({
        ok: false,
        isError: true,
        message: `${operation} is not available in this shell`,
      });
    },
  );

  it.each([
    ['window:set_size', { width: 400, height: 300 }],
    ['window:close', {}],
    ['window:hide', {}],
    ['window:set_title', { title: 'x' }],
    ['webview:set_size', { width: 400, height: 300 }],
    ['notification:notify', { title: 'x', body: 'y' }],
    ['updater:download', {}],
    ['updater:install', {}],
  ])('refuses %s', async (operation, args) => {
    expect(await invoke(operation, args)).toEqual({
      ok: false,
      isError: true,
      message: `${operation} not allowed in window main`,
    });
  });

  it('refuses names outside the set and keeps the program’s own commands callable', async () => {
    expect(await invoke('window:teleport', {})).toMatchObject({ ok: false, message: 'command window:teleport not found' });
    expect(await invoke('notify_import', { count: 1 })).toEqual({ ok: true, value: null });
  });

  it('reads the window’s size and cannot change it', async () => {
    const before = await invoke('window:inner_size');
    expect(before).toEqual({ ok: true, value: { width: 1320, height: 850 } });
    expect(await invoke('window:outer_size')).toMatchObject({ ok: true });
    expect(await invoke('webview:size')).toEqual(before);
    expect(await invoke('window:set_size', { width: 900, height: 600 })).toMatchObject({ ok: false });
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(await invoke('window:inner_size')).toEqual(before);
    expect(await app.mainWindow()).toMatchObject({ width: 1320, height: 850 });
  });

  it('delivers an event the page sends to its own listeners', async () => {
    const outcome = await app.driver!.executeAsyncScript(
      `const done = arguments[0];
       window.__KELO__.listen('kelo-probe', (payload) => done(payload))
         .then(() => window.__KELO__.invoke('event:emit', { event: 'kelo-probe', payload: { n: 7 } }));`,
    );
    expect(outcome).toEqual({ n: 7 });
  });
});
