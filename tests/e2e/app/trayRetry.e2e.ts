// A tray host that fails to take the tray icon up the first time: the
// program offers it again, and the icon and its menu are there.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchApp, MAIN_TITLE, quitFromTray, type RunningApp } from './support/app';
import { startDesktop, waitUntil, type Desktop } from './support/desktop';
import { describeTray } from './support/tray';

let desktop: Desktop;
let app: RunningApp | undefined;

beforeAll(async () => {
  desktop = await startDesktop({ trayHostRefusesFirstRegistration: true });
});
afterAll(async () => {
  await app?.stop();
  await desktop?.stop();
});

it('offers its tray icon again when the host refused the first registration', async () => {
  // The start waits for the icon's registration with the host.
  app = await launchApp(desktop);
  const tray = await describeTray(desktop, await app.tray());
  expect(tray.title).toBe(MAIN_TITLE);
  expect(tray.items.map((item) => item.label)).toEqual(['KELO DEVED öffnen', 'Beenden']);
  expect(desktop.trayRegistrations().filter((item) => item.pid === app!.pid)).toHaveLength(1);
  await waitUntil('the note on stderr', async () => (app!.process.errorLines.some((line) => line.includes('offering it again')) ? true : undefined), 10_000);
  await quitFromTray(app);
  app = undefined;
});
