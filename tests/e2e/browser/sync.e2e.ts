// Device sync in headless Chromium on the built UI against a real loopback
// HTTPS sync server that keeps ETags and answers 412 (its throwaway
// certificate is trusted in this browser context only).
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { mutatedSnapshot, seededRandom, validSnapshot } from '../../fixtures/sync/snapshotMutations';
import { LOCAL_LIBRARY, openSyncPanelOnLocalLibrary, storedLibrary } from '../../fixtures/sync/syncPanelPage';
import { startSyncTestServer, type SyncTestServer } from '../../fixtures/sync/syncTestServer';
import { launchBrowser, screenshot, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { reloadLivePage } from '../support/livePage';

const KEY = 'geheim-123';
const TEXTS = {
  needAddressAndKey: 'Gib eine HTTPS-Adresse und den Sync-Schlüssel ein.',
  changedElsewhere: 'Ein anderes Gerät hat den Stand geändert. Rufe den Serverstand erneut ab.',
  invalidFormat: 'Der Serverstand hat ein ungültiges Format.',
  saved: 'Gerätestand gespeichert.',
  fetched: 'Serverstand abgerufen.',
  serverEmpty: 'Der Server ist noch leer.',
  confirmSave: 'Serverstand durch den Stand dieses Geräts ersetzen?',
  confirmTakeover: 'Serverstand übernehmen und lokale Playlists, Favoriten, Region und Verlauf ersetzen?',
};

describe('device sync', () => {
  let preview: PreviewServer;
  let sync: SyncTestServer;
  let browser: BrowserSession;
  let page: Page;
  let questions: string[];
  let answerQuestions: boolean;

  const panel = () => page.locator('section.sync-panel');
  const status = () => panel().getByRole('status');
  const fetchButton = () => panel().getByRole('button', { name: 'Abrufen' });
  const saveButton = () => panel().getByRole('button', { name: 'Speichern' });

  async function typeInto(label: string, text: string) {
    await panel().getByLabel(label).fill(text);
  }

  /** Clicks and waits until the panel is idle again, then checks the status. */
  async function click(button: ReturnType<typeof fetchButton>, expectedStatus: string) {
    await button.click();
    await panel().locator('button:text-is("Abrufen"):enabled').waitFor();
    expect(await status().textContent()).toBe(expectedStatus);
  }

  beforeAll(async () => {
    preview = await startPreviewServer();
    sync = await startSyncTestServer(KEY);
    browser = await launchBrowser(preview.origin, { ignoreHTTPSErrors: true });
    await browser.context.route(`${sync.origin}/**`, (route) => route.continue());
  });
  afterAll(async () => {
    await browser?.close();
    await sync?.stop();
    await preview?.stop();
  });

  beforeEach(async () => {
    page?.isClosed() === false && (await page.close());
    page = await browser.context.newPage();
    questions = [];
    answerQuestions = true;
    page.on('dialog', (dialog) => {
      questions.push(dialog.message());
      void (answerQuestions ? dialog.accept() : dialog.dismiss());
    });
    await openSyncPanelOnLocalLibrary(page, preview.origin);
    sync.requests.length = 0;
    sync.store('null');
  });

  it('fetches from and saves to "/api/sync" of the typed host, and guards a save with the ETag', async () => {
    expect(await saveButton().isDisabled()).toBe(true);
    await typeInto('HTTPS-Adresse', `${sync.origin}/mein/server?x=1#frag`);
    await typeInto('Sync-Schlüssel', KEY);
    expect(await panel().getByLabel('Sync-Schlüssel').getAttribute('type')).toBe('password');

    await click(fetchButton(), TEXTS.serverEmpty);
    expect(questions).toEqual([]);
    expect(sync.requests.map((r) => [r.method, r.url, r.headers.authorization])).toEqual([['GET', '/api/sync', `Bearer ${KEY}`]]);
    expect(await saveButton().isEnabled()).toBe(true);
    await screenshot(page, 'settings-sync-wide');

    // Declining the save question sends nothing.
    answerQuestions = false;
    await saveButton().click();
    await expect.poll(() => questions, { timeout: 15_000 }).toEqual([TEXTS.confirmSave]);
    expect(sync.requests).toHaveLength(1);

    answerQuestions = true;
    const tagBeforeSave = sync.etag();
    await click(saveButton(), TEXTS.saved);
    const put = sync.requests[1];
    expect([put.method, put.url, put.headers['if-match'], put.headers['content-type']]).toEqual([
      'PUT',
      '/api/sync',
      tagBeforeSave,
      'application/json',
    ]);
    // The document goes out with its fields in order.
    expect(put.body).toBe(JSON.stringify({ version: 1, ...LOCAL_LIBRARY }));

    // The save's own ETag allows the next save straight away.
    await click(saveButton(), TEXTS.saved);
    expect(sync.requests.map((r) => r.method)).toEqual(['GET', 'PUT', 'PUT']);

    // Another device saves in between: 412 disables "Speichern" until a fetch.
    sync.store(JSON.stringify(validSnapshot(7)));
    await click(saveButton(), TEXTS.changedElsewhere);
    expect(await saveButton().isDisabled()).toBe(true);

    // Declining the takeover keeps the library but still reports the fetch.
    answerQuestions = false;
    questions.length = 0;
    await click(fetchButton(), TEXTS.fetched);
    expect(questions).toEqual([TEXTS.confirmTakeover]);
    expect(await storedLibrary(page)).toEqual(LOCAL_LIBRARY);
    expect(await saveButton().isEnabled()).toBe(true);

    // A new key empties the tag, and so does a new address.
    await typeInto('Sync-Schlüssel', KEY + 'x');
    expect(await saveButton().isDisabled()).toBe(true);
    await typeInto('Sync-Schlüssel', KEY);
    await click(fetchButton(), TEXTS.fetched);
    await typeInto('HTTPS-Adresse', sync.origin);
    expect(await saveButton().isDisabled()).toBe(true);
  });

  it('keeps the address across a restart but forgets the key when the page is left', async () => {
    await typeInto('HTTPS-Adresse', sync.origin);
    await typeInto('Sync-Schlüssel', KEY);
    await click(fetchButton(), TEXTS.serverEmpty);
    const nav = page.getByRole('complementary', { name: 'Hauptnavigation' });
    await nav.getByRole('button', { name: 'Startseite' }).click();
    await nav.getByRole('button', { name: 'Einstellungen' }).click();
    expect(await panel().getByLabel('Sync-Schlüssel').inputValue()).toBe('');
    expect(await saveButton().isDisabled()).toBe(true);
    expect(await status().textContent()).toBe('');
    await reloadLivePage(page);
    await nav.getByRole('button', { name: 'Einstellungen' }).click();
    expect(await panel().getByLabel('HTTPS-Adresse').inputValue()).toBe(sync.origin);
    expect(await page.evaluate(() => localStorage.getItem('keloSyncEndpoint'))).toBe(JSON.stringify(sync.origin));
    expect(await page.evaluate(() => JSON.stringify(localStorage).includes('geheim'))).toBe(false);
  });

  it('refuses an http address, a missing key and an address that is no URL before anything is sent', async () => {
    const cases = [
      ['http://127.0.0.1:1/api/sync', KEY],
      [sync.origin.replace('https:', 'http:'), KEY],
      [sync.origin, ''],
      ['', KEY],
      ['sync server', KEY],
    ];
    for (const [address, key] of cases) {
      await typeInto('HTTPS-Adresse', address);
      await typeInto('Sync-Schlüssel', key);
      await click(fetchButton(), TEXTS.needAddressAndKey);
    }
    expect(sync.requests).toEqual([]);
  });

  it('reports a refused key and other failure statuses with their number', async () => {
    await typeInto('HTTPS-Adresse', sync.origin);
    await typeInto('Sync-Schlüssel', 'falsch');
    await click(fetchButton(), 'Sync fehlgeschlagen (HTTP 401).');
    await typeInto('Sync-Schlüssel', KEY);
    sync.failNext(503);
    await click(fetchButton(), 'Sync fehlgeschlagen (HTTP 503).');
    expect(await saveButton().isDisabled()).toBe(true);
    expect(await storedLibrary(page)).toEqual(LOCAL_LIBRARY);
  });

  it('takes over a server state with 100 history entries whole', async () => {
    const server = validSnapshot(3);
    server.recent = Array.from({ length: 100 }, (_, i) => {
      const id = `h${String(i).padStart(10, '0')}`;
      return { id, title: `Verlauf ${i}`, artist: 'K', thumb: `https://i.ytimg.com/vi/${id}/hqdefault.jpg` };
    });
    sync.store(JSON.stringify({ ...server, deviceName: 'Laptop' }));
    await typeInto('HTTPS-Adresse', sync.origin);
    await typeInto('Sync-Schlüssel', KEY);
    await click(fetchButton(), TEXTS.fetched);
    expect(questions).toEqual([TEXTS.confirmTakeover]);
    const { version: _version, ...library } = server;
    await expect.poll(() => storedLibrary(page), { timeout: 15_000 }).toEqual(library);
    expect((await storedLibrary(page)).recent).toHaveLength(100);
  });

  it('never applies an invalid server state, not even partly', async () => {
    await typeInto('HTTPS-Adresse', sync.origin);
    await typeInto('Sync-Schlüssel', KEY);
    await click(fetchButton(), TEXTS.serverEmpty);
    const tagOfEmptyServer = sync.etag();
    const good = validSnapshot(5);
    const named: Array<[string, unknown]> = [
      ['commons track', { ...good, favs: [...good.favs, { ...good.favs[0], source: 'commons' }] }],
      ['lower-case region', { ...good, region: 'de' }],
      ['thumb on another host', { ...good, recent: [{ ...good.recent[0], thumb: 'https://evil.example/vi/x/hqdefault.jpg' }] }],
    ];
    const random = seededRandom(42);
    const mutated = Array.from({ length: 200 }, (_, i) => [`mutation ${i}`, mutatedSnapshot(random, validSnapshot(i + 10))] as [string, unknown]);

    for (const [name, state] of [...named, ...mutated]) {
      sync.store(JSON.stringify(state));
      const sent = sync.requests.length;
      await click(fetchButton(), TEXTS.invalidFormat);
      expect([name, sync.requests.length]).toEqual([name, sent + 1]);
    }
    expect(questions).toEqual([]);
    expect(await storedLibrary(page)).toEqual(LOCAL_LIBRARY);
    // A refused answer keeps the tag that the last good fetch brought.
    expect(await saveButton().isEnabled()).toBe(true);
    await click(saveButton(), TEXTS.changedElsewhere);
    expect(sync.requests.at(-1)?.headers['if-match']).toBe(tagOfEmptyServer);
  }, 300_000);
});
