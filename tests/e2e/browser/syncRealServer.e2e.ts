// The settings page's sync panel against the project's own sync server (the
// built kelo-sync-server over HTTPS on loopback), not a stand-in: a first
// fetch of an empty server, a save, a save from another device, the conflict
// that follows, and the takeover that resolves it.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { validSnapshot } from '../../fixtures/sync/snapshotMutations';
import { LOCAL_LIBRARY, openSyncPanelOnLocalLibrary, storedLibrary } from '../../fixtures/sync/syncPanelPage';
import { startSyncServer, type SyncServer } from '../support/syncServer';
import { launchBrowser, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';

describe('device sync against kelo-sync-server', () => {
  let preview: PreviewServer;
  let server: SyncServer;
  let browser: BrowserSession;
  let page: Page;

  const panel = () => page.locator('section.sync-panel');
  const fetchButton = () => panel().getByRole('button', { name: 'Abrufen' });
  const saveButton = () => panel().getByRole('button', { name: 'Speichern' });

  async function click(button: ReturnType<typeof fetchButton>, expectedStatus: string) {
    await button.click();
    await panel().locator('button:text-is("Abrufen"):enabled').waitFor();
    expect(await panel().getByRole('status').textContent()).toBe(expectedStatus);
  }

  beforeAll(async () => {
    preview = await startPreviewServer();
    server = await startSyncServer();
    browser = await launchBrowser(preview.origin, { ignoreHTTPSErrors: true });
    await browser.context.route(`${server.origin}/**`, (route) => route.continue());
    page = await browser.context.newPage();
    page.on('dialog', (dialog) => void dialog.accept());
    await openSyncPanelOnLocalLibrary(page, preview.origin);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
    await preview?.stop();
  });

  it('fetches, saves, meets another device\'s save as a conflict and takes its state over', async () => {
    await panel().getByLabel('HTTPS-Adresse').fill(server.origin);
    await panel().getByLabel('Sync-Schlüssel').fill(server.key);

    // A new server answers null with a tag, so the first save can name it.
    await click(fetchButton(), 'Der Server ist noch leer.');
    await click(saveButton(), 'Gerätestand gespeichert.');
    const afterSave = await server.request({ key: server.key });
    expect(afterSave.status).toBe(200);
    expect(JSON.parse(afterSave.body)).toEqual({ version: 1, ...LOCAL_LIBRARY });

    // Another device saves on top of that state.
    const otherDevice = validSnapshot(11);
    const otherSave = await server.request({
      method: 'PUT',
      key: server.key,
      ifMatch: afterSave.etag,
      body: JSON.stringify(otherDevice),
      headers: { 'content-type': 'application/json' },
    });
    expect(otherSave.status).toBe(200);

    // This page's tag is stale now: the server refuses and keeps the other state.
    await click(saveButton(), 'Ein anderes Gerät hat den Stand geändert. Rufe den Serverstand erneut ab.');
    expect(await saveButton().isDisabled()).toBe(true);
    expect(JSON.parse((await server.request({ key: server.key })).body)).toEqual(otherDevice);

    // Fetching takes the other device's state over and allows saving again.
    await click(fetchButton(), 'Serverstand abgerufen.');
    const { version: _version, ...otherLibrary } = otherDevice;
    await expect.poll(() => storedLibrary(page), { timeout: 15_000 }).toEqual(otherLibrary);
    await click(saveButton(), 'Gerätestand gespeichert.');
    expect(JSON.parse((await server.request({ key: server.key })).body)).toEqual(otherDevice);
  });

  it('reports a wrong key with the server\'s refusal and stores nothing', async () => {
    const before = await server.request({ key: server.key });
    await panel().getByLabel('Sync-Schlüssel').fill(server.key + 'x');
    await click(fetchButton(), 'Sync fehlgeschlagen (HTTP 401).');
    const after = await server.request({ key: server.key });
    expect([after.etag, after.body]).toEqual([before.etag, before.body]);
  });
});
