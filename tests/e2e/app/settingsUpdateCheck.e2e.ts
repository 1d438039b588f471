// The settings page's "Nach Updates suchen" in the real window, against a
// loopback manifest server that answers, offers an update, stalls or resets
// the connection, and against a port where nothing listens: every click ends
// in a result line and a button that can be clicked again.
import { createServer, type Socket } from 'node:net';
import type { AddressInfo } from 'node:net';
import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { waitUntil } from './support/desktop';
import { startLoopbackServer, type LoopbackServer } from './support/loopbackServer';
import { appSessionPerFile } from './support/session';

const RUNNING = 'Suche nach Updates …';
const NONE = 'KELO DEVED ist auf dem neuesten Stand.';
const FAILED = 'Die Suche nach Updates ist fehlgeschlagen. Versuche es später erneut.';
/** The shell gives up after 8 s and the page 2 s later; a busy machine adds to both. */
const RESULT_MS = 60_000;

type Mode = 'none' | 'update' | 'stall' | 'reset';

const session = appSessionPerFile();
let server: LoopbackServer;
let mode: Mode = 'none';

beforeAll(async () => {
  server = await startLoopbackServer((request, response) => {
    if (request.url !== '/latest.json') {
      response.writeHead(404);
      response.end();
      return;
    }
    switch (mode) {
      case 'none':
        response.writeHead(204);
        response.end();
        return;
      case 'update':
        response.writeHead(200, { 'Content-Type': 'application/json' });
        response.end(
          JSON.stringify({
            version: '9.0.0',
            notes: 'Neue Version',
            pub_date: '2026-12-01T10:00:00Z',
            platforms: { 'linux-x86_64-deb': { url: `${server.origin}/kelo-deved.deb`, signature: 'unused' } },
          }),
        );
        return;
      case 'stall':
        // Never answered; the server's close ends the connection.
        return;
      case 'reset':
        response.socket?.resetAndDestroy();
        return;
    }
  });
});
afterAll(async () => {
  await server?.close();
});

/** A loopback port where nothing listens: one taken and given back. */
async function closedPort(): Promise<number> {
  const probe = createServer((socket: Socket) => socket.destroy());
  await new Promise<void>((resolve, reject) => {
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', resolve);
  });
  const { port } = probe.address() as AddressInfo;
  await new Promise<void>((resolve) => probe.close(() => resolve()));
  return port;
}

interface UpdateRow {
  status: string | null;
  disabled: boolean | null;
  dialog: string | null;
}

const updateRow = (driver: WebDriver) =>
  driver.executeScript<UpdateRow>(
    `const row = document.querySelector('.update-panel .update-check-row');
     const dialog = document.querySelector('dialog.update-dialog');
     return {
       status: row?.querySelector('[role=status]')?.textContent ?? null,
       disabled: row ? row.querySelector('button').disabled : null,
       dialog: dialog && dialog.open ? dialog.querySelector('h2')?.textContent ?? '' : null,
     };`,
  );

async function openSettings(driver: WebDriver): Promise<void> {
  const entry = await waitUntil(
    'the rail entry for the settings',
    () => driver.findElement(By.xpath('//aside[@aria-label="Hauptnavigation"]//button[.//span[text()="Einstellungen"]]')),
    30_000,
  );
  await entry.click();
  await waitUntil('the update panel', () => driver.findElement(By.css('.update-panel .update-check-row button')), 30_000);
}

/** Clicks the button and waits for the line to leave the running text; returns what it then shows. */
async function checkNow(driver: WebDriver): Promise<UpdateRow> {
  await waitUntil('the button enabled', async () => ((await updateRow(driver)).disabled === false ? true : undefined), RESULT_MS);
  // The last result is wiped from the line, so that only this check's own can show there.
  await driver.executeScript('document.querySelector(".update-panel .update-check-row [role=status]").textContent = ""');
  await driver.findElement(By.css('.update-panel .update-check-row button')).click();
  return waitUntil(
    'the check\'s result',
    async () => {
      const row = await updateRow(driver);
      return row.status && row.status !== RUNNING && row.disabled === false ? row : undefined;
    },
    RESULT_MS,
  );
}

describe('"Nach Updates suchen" in the settings', () => {
  it('ends every check in its result, whatever the manifest server does', async () => {
    mode = 'none';
    const app = await session.start({ withDriver: true, env: { KELO_TEST_UPDATE_MANIFEST_URL: `${server.origin}/latest.json` } });
    const driver = app.driver!;
    await openSettings(driver);

    const seen: Record<string, UpdateRow> = {};
    for (const next of ['none', 'stall', 'reset', 'none'] as const) {
      mode = next;
      seen[next] = await checkNow(driver);
      expect(seen[next], `manifest server: ${next}`).toMatchObject({ status: next === 'none' ? NONE : FAILED, dialog: null });
    }

    mode = 'update';
    expect(await checkNow(driver)).toMatchObject({ status: 'Version 9.0.0 ist verfügbar.', disabled: false });
    // The dialog opens with the render after the one that writes the line.
    const offered = await waitUntil('the update dialog', async () => {
      const row = await updateRow(driver);
      return row.dialog === null ? undefined : row;
    }, RESULT_MS);
    expect(offered).toEqual({ status: 'Version 9.0.0 ist verfügbar.', disabled: false, dialog: 'Version 9.0.0 ist verfügbar' });
  });

  it('shows the failure when nothing listens at the manifest address', async () => {
    const app = await session.start({
      withDriver: true,
      env: { KELO_TEST_UPDATE_MANIFEST_URL: `http://127.0.0.1:${await closedPort()}/latest.json` },
    });
    const driver = app.driver!;
    await openSettings(driver);
    expect(await checkNow(driver)).toEqual({ status: FAILED, disabled: false, dialog: null });
    expect(await checkNow(driver)).toEqual({ status: FAILED, disabled: false, dialog: null });
  });
});
